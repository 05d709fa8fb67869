// The kinds of the program's image buttons: their German captions and the
// modal results they hand to their window. The message component and the
// control library's buttons share this one table. Picture i of the built-in
// button series shows kind i + 1.
#pragma once

#include <QString>

// Modal results of the platform's dialog windows; the button kinds add their
// own from 11 on.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrAbort = 3;
inline constexpr int mrRetry = 4;
inline constexpr int mrIgnore = 5;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;
inline constexpr int mrAll = 8;

enum TImgButtonKind : int {
    bkCustom = 0,
    bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll,
    bkBack, bkExit, bkDelete, bkErase, bkNew, bkEdit, bkInfo, bkHelpNew, bkColor, bkQuestion,
    bkChkMarkGreen, bkChkMarkYellow, bkArrowUp, bkArrowDown, bkArrowLeft, bkArrowRight,
    bkPrinter, bkPrntChoise, bkPrntProp, bkStartPrint, bkOptions, bkFont, bkArrowTop, bkArrowBottom,
    bkFileNew, bkFileOpen, bkFileSave, bkFileAs, bkUndo, bkCut, bkCopy, bkPaste, bkArrowStart, bkArrowEnd,
    bkEditDelete, bkRedo, bkRefresh, bkAlphaSort, bkFolderNew, bkFolderFind, bkHelpContext, bkOptions2,
    bkOptions3, bkGoBack, bkImage, bkImageAdd, bkImageDel, bkImageEdit, bkScanner, bkDblArrowLeft,
    bkDblArrowRight, bkDblArrowUp, bkDblArrowDown, bkZoomIn, bkZoomOut, bkYellowStar, bkBlueChkMark,
    bkRefresh2, bkRefresh3, bkReplace, bkYellowRefresh, bkDownload1, bkDownload2, bkThumbUp, bkThumbDown,
    bkTools, bkAction,
};

// Number of kinds besides bkCustom.
inline constexpr int ImgButtonKindCount = 77;

// The caption a kind gives its button (empty for bkCustom and the kinds
// without a caption).
QString ImgButtonKindCaption(TImgButtonKind Kind);
// The modal result of a kind (0 for bkCustom).
int ImgButtonKindModalResult(TImgButtonKind Kind);
// The Default and Cancel roles that a kind gives a push button.
inline bool ImgButtonKindIsDefault(TImgButtonKind Kind) { return Kind == bkOK || Kind == bkYes; }
inline bool ImgButtonKindIsCancel(TImgButtonKind Kind) { return Kind == bkCancel || Kind == bkNo; }
// The kind of a value read from outside; bkCustom for values out of range.
TImgButtonKind ImgButtonKindFromInt(int Value);
