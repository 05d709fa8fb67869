// The start window: asks at every start without a command-line document how
// to begin: with the last document, with a document to choose, or with a new
// one.
#pragma once

#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <functional>

class QFrame;
class QLabel;
class QPainter;
class QRadioButton;
class QRect;
class QPushButton;
class TLabel3D;

// The program's picture on the start window and the information box.
QPixmap ProgramPicture();
// The program's picture as the start window keeps it in the user's cache
// folder (ProgramPictureFile()), so that a start need not draw its letters
// before the window shows: a null image when the file is missing, damaged,
// foreign or from another version of the program or of Qt.
QImage StoredProgramPicture();
// Keeps Picture for StoredProgramPicture(); the file is replaced whole or
// left as it was. False when it could not be written.
bool StoreProgramPicture(const QImage& Picture);
QString ProgramPictureFile();
// The start window's drop shadow of the opaque rectangle Rect on a window
// of Bounds (the shadow Qt's drop-shadow effect of blur 12 and offset 3
// gives it there), drawn before the rectangle.
void DrawDropShadow(QPainter& Painter, const QRect& Rect, const QRect& Bounds);

class TFrmWillkommen : public QDialog
{
    Q_OBJECT

public:
    // Proposal: the document offered first (a bare name lies in the layout
    // folder). A choice of the last document becomes "choose one" when the
    // proposal is empty or its file does not exist.
    TFrmWillkommen(const QString& Proposal, int StartChoice, QWidget* Parent = nullptr);

    // The checked choice: 0 last document, 1 choose one, 2 new document.
    int StartChoice() const;

    QRadioButton* RBLastLayout;
    QRadioButton* RBOldLayout;
    QRadioButton* RBNewLayout;
    QPushButton* BtnStart;
    QPushButton* BtnBeenden;
    TLabel3D* LbVersion;
    TLabel3D* LbNotice;

    // Run once, from the event loop, after the window has first been
    // painted: what the program does while the user reads it.
    std::function<void()> AfterFirstPaint;

protected:
    void showEvent(QShowEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void done(int Result) override;

private:
    // Once the window has painted: a picture taken from the cache is
    // compared with a freshly drawn one and replaced (on the window and in
    // the cache) where they differ; a freshly drawn one is kept.
    void KeepProgramPicture();

    QFrame* Border;
    QLabel* Picture;
    bool FPictureStored = false;
    bool FClosing = false;
    bool FPainted = false;
};

// Shows the start window; true for "&Starten" (or a click on a choice) with
// the chosen StartChoice, false for "&Beenden". The program's own fonts are
// registered, and WhileShown runs, once it has painted, unless the answer
// comes first.
bool ShowStartWindow(const QString& Proposal, int& StartChoice, const std::function<void()>& WhileShown = {});
