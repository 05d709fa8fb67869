/*
 * Checks the string, file name, file, rectangle, command line, folder and debug protocol helpers
 * of the foundation runtime, and the decoding of text files. Many checks run a table of inputs and
 * expected results through one function. The file test is a single long scenario in a temporary
 * folder, where later stages rely on the files that earlier ones left behind. Command line
 * parameters, debug mode, data folder and progress hook are shared by the whole program, so the
 * tests that change them set them back at their end.
 */
#include "foundation/runtime/Basics.h"
#include "foundation/runtime/TextFiles.h"

#include "FormatTestSupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A failed ASSERT leaves only this helper, and the calling test runs on. The data are on disk when
// the helper returns, because the QFile closes in its destructor.
void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

TEST(Basics, StringHelpers)
{
    GermanSettings german;
    struct Item { const char* s; int n; const char* sep; const char* item; };
    // Items count from 1, and an index past the last item gives an empty string. In the last row
    // one colon is cut after "a", which leaves ":b::c", so item 2 reaches to the next "::" and is
    // ":b".
    const Item items[] = {
        {"a;b;c", 3, ";", "c"}, {"a;b", 4, ";", ""}, {"a;b", 1, ";", "a"}, {"a;;c", 2, ";", ""},
        {"abc", 1, ";", "abc"}, {"a::b::c", 2, "::", ":b"}, // only the first character of Sep is cut
    };
    for (const Item& c : items)
        EXPECT_EQ(GetDelimitedItem(c.s, c.n, c.sep), QString::fromUtf8(c.item)) << c.s << " " << c.n;

    struct Thousands { qint64 v; const char* text; };
    // The smallest qint64 has no positive counterpart, so an implementation that simply negates
    // the value before grouping it would overflow on the last row.
    const Thousands thousands[] = {{-1000, "-1.000"}, {999, "999"}, {1234567, "1.234.567"}, {0, "0"}, {-5, "-5"},
                                   {std::numeric_limits<qint64>::min(), "-9.223.372.036.854.775.808"}};
    for (const Thousands& c : thousands)
        EXPECT_EQ(IntToStrThousands(c.v), c.text);

    struct Grouped { const char* s; int result; };
    // Reading stops at a foreign character, so "12x5" gives 12, but a minus inside the number
    // makes the whole text invalid. Text without a number and values beyond int give the default;
    // -7 is used because no row yields it by itself.
    const Grouped grouped[] = {{"1.234 Stück", 1234}, {"Stück", -7}, {"", -7}, {"-12", -12}, {"1-2", -7},
                               {"12x5", 12}, {"99999999999", -7}};
    for (const Grouped& c : grouped)
        EXPECT_EQ(GroupedStrToIntDef(QString::fromUtf8(c.s), -7), c.result) << c.s;
    EXPECT_EQ(ExtractDigits("ab1.2", 3), "12");

    // A pipe counts as a line break only in a text without real ones: here it becomes a space,
    // while the next text has a CR LF and keeps its pipe.
    EXPECT_EQ(LineBreaksToSpaces("a|b"), "a b");
    EXPECT_EQ(LineBreaksToSpaces("a\r\nb|c"), "a b|c");
    EXPECT_EQ(PipesToLineBreaks("a|b|"), "a\n\rb\n\r");
    EXPECT_EQ(IntToStrZeroPad(7, 3), "007");
    // The width counts digits only; the sign comes on top, so the result has four characters.
    EXPECT_EQ(IntToStrZeroPad(-7, 3), "-007");
    EXPECT_EQ(IncludeTrailingStr("a", "/"), "a/");
    EXPECT_EQ(IncludeTrailingStr("a/", "/"), "a/");
    EXPECT_EQ(ExcludeTrailingStr("a/", "/"), "a");
    EXPECT_EQ(ExcludeTrailingStr("a", "/"), "a");
    // Positions count from 1. Both 0 and a position behind the end give the null character instead
    // of an error.
    EXPECT_EQ(CharAtPos("abc", 1), QLatin1Char('a'));
    EXPECT_EQ(CharAtPos("abc", 4), QChar(0));
    EXPECT_EQ(CharAtPos("abc", 0), QChar(0));
    // An empty string passes as all digits, so a caller that needs a number has to test for
    // emptiness as well.
    EXPECT_TRUE(IsAllDigits(""));
    EXPECT_FALSE(IsAllDigits("12a"));
    EXPECT_EQ(GetTrailingNumber("Bild12"), 12);
    EXPECT_EQ(GetTrailingNumber("Bild"), 0);
    // A number too large for int is limited to the maximum, unlike GroupedStrToIntDef, which falls
    // back to its default.
    EXPECT_EQ(GetTrailingNumber("x99999999999999"), std::numeric_limits<int>::max());
    EXPECT_EQ(RemoveChars("a-b.c", "-."), "abc");

    QStringList list{"beta", "Alpha", "Zeta", "alpha", "gamma"};
    SortStrings(list);
    // The order of "Alpha" and "alpha" between themselves is left open, hence the toLower. "Zeta"
    // at the end shows that case does not decide the order: by character code "gamma" would come
    // last.
    EXPECT_EQ(list.first().toLower(), "alpha");
    EXPECT_EQ(list.last(), "Zeta");

    quint16 q = 0, r = 0;
    DivModWord(100000, 7, q, r);
    EXPECT_EQ(q, 14285);
    EXPECT_EQ(r, 5);
    // 4000000 / 60 is 66666 with remainder 40. The quotient is cut to 65535, but the remainder
    // still belongs to the true division.
    DivModWord(4000000, 60, q, r); // quotient above 16 bits is limited
    EXPECT_EQ(q, 0xFFFF);
    EXPECT_EQ(r, 40);
    EXPECT_THROW(DivModWord(1, 0, q, r), EDivByZero);

    EXPECT_EQ(StreamChecksum(QByteArray()), 0u);
    // The sum runs over little-endian 32-bit words and wraps: 1 + 0xFFFFFFFF is 0, and the ninth
    // byte does not fill a word and is left out. The next row adds 0x102 and 3. The lengths are
    // given because the literals contain zero bytes.
    EXPECT_EQ(StreamChecksum(QByteArray("\x01\x00\x00\x00\xff\xff\xff\xff\x07", 9)), 0u);
    EXPECT_EQ(StreamChecksum(QByteArray("\x02\x01\x00\x00\x03\x00\x00\x00", 8)), 0x105u);
    // The second argument is the highest index, not a count: 2 takes three characters. An index
    // beyond the list stops at its end.
    EXPECT_EQ(BuildHiddenString({72, 105, 33}, 2), "Hi!");
    EXPECT_EQ(BuildHiddenString({72, 105}, 5), "Hi");
}

TEST(Basics, FileNameHelpers)
{
    struct Case { const char* path; const char* ext; const char* base; const char* replaced; };
    // Only the last dot of the file name starts the extension, and a dot in a folder name does not
    // count. A leading dot does count, so ".profile" is all extension and replacing it leaves just
    // ".jpg".
    const Case cases[] = {
        {"/a/b/Bild.png", ".png", "Bild", "/a/b/Bild.jpg"},
        {"/a/b.d/Bild", "", "Bild", "/a/b.d/Bild.jpg"},
        {"Archiv.tar.gz", ".gz", "Archiv.tar", "Archiv.tar.jpg"},
        {".profile", ".profile", "", ".jpg"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
        EXPECT_EQ(ExtractFileBaseName(c.path), c.base) << c.path;
        EXPECT_EQ(ReplaceFileExt(c.path, ".jpg"), c.replaced) << c.path;
    }
    struct Last { const char* path; int n; const char* folders; };
    // The number counts folders upwards from the file. Asking for more than there are gives them
    // all, without the root slash or the drive.
    const Last last[] = {
        {"/A/B/f.txt", 5, "A/B/"}, {"/A/B/f.txt", 1, "B/"}, {"/A/B/f.txt", 0, ""}, {"/f.txt", 2, ""},
        {"C:/A/B/f.txt", 5, "A/B/"}, {"f.txt", 1, ""},
    };
    for (const Last& c : last)
        EXPECT_EQ(ExtractLastFolders(c.path, c.n), c.folders) << c.path << " " << c.n;
}

TEST(Basics, FileRoutines)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString src = tmp.path() + "/src/";
    const QString dst = tmp.path() + "/dst/";
    QDir().mkpath(src + "sub");
    QDir().mkpath(dst);
    EXPECT_TRUE(FolderIsEmpty(src)); // a sub-folder does not count
    WriteFile(src + "Bild.png", "new");
    WriteFile(src + "b.PNG", "b");
    WriteFile(src + ".hidden.png", "h");
    WriteFile(src + "notes.txt", "t");
    WriteFile(src + "noext", "n");
    EXPECT_FALSE(FolderIsEmpty(src));
    EXPECT_TRUE(FolderExists(src));
    EXPECT_FALSE(FolderExists(src + "Bild.png"));

    struct Count { const char* mask; int count; };
    const Count counts[] = {{"*.png", 3}, {"*.*", 5}, {"*", 5}, {"b.png", 1}, {"?.png", 1}, {"*.jpg", 0}};
    for (const Count& c : counts) {
        // Starting from 10 shows that CountFiles adds to the variable instead of setting it, so
        // callers have to initialise it. The table also shows that masks ignore case, find hidden
        // files, and that "*.*" matches names without a dot.
        int n = 10;
        CountFiles(src, c.mask, n);
        EXPECT_EQ(n, 10 + c.count) << c.mask;
    }
    QStringList found;
    // The folder is passed without a trailing slash here, and the path found still has one between
    // folder and name.
    AddMatchingFiles(found, tmp.path() + "/src", "*.txt");
    EXPECT_EQ(found, QStringList{src + "notes.txt"});

    int steps = 0;
    ProgressLineStepHook = [&] { ++steps; };
    WriteFile(dst + "Bild.png", "old");
    MoveFiles(src, dst, "*.png");
    // Three files match the mask, and the hook is called for each, including Bild.png, which stays
    // where it is.
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(QFile::exists(src + "Bild.png")); // the name was taken in the target
    EXPECT_TRUE(QFile::exists(dst + "b.PNG"));
    EXPECT_FALSE(QFile::exists(src + "b.PNG"));
    CopyFiles(src, dst, "*.png");
    // The hook refers to the local variable steps, so it must be removed before this test returns.
    ProgressLineStepHook = nullptr;
    QFile copied(dst + "Bild.png");
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), "new"); // copying overwrites
    EXPECT_TRUE(QFile::exists(src + "Bild.png"));

    WriteFile(dst + "Bild1.png", "1");
    QString used;
    // Bild.png and Bild1.png are both taken in the target, so the first free number is 2. The
    // result tells whether the name had to change: notes.txt is free there, keeps its name and
    // gives false.
    EXPECT_TRUE(CopyFileUniqueName(src + "Bild.png", dst, used));
    EXPECT_EQ(used, "Bild2.png");
    EXPECT_TRUE(QFile::exists(dst + "Bild2.png"));
    EXPECT_FALSE(CopyFileUniqueName(src + "notes.txt", dst, used));
    EXPECT_EQ(used, "notes.txt");

    EXPECT_EQ(GetFileSizeByName(src + "notes.txt"), 1);
    // A missing file gives 0 just like an empty one, so the size does not prove that a file
    // exists.
    EXPECT_EQ(GetFileSizeByName(src + "missing"), 0);
    // A sparse file of 5 GB.
    QFile big(tmp.path() + "/big");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // The check is skipped where the file system refuses such a size. 5 GB does not fit in 32
    // bits; a truncated size would come out as 1 GB.
    if (big.resize(5368709120LL)) {
        big.close();
        EXPECT_EQ(GetFileSizeByName(tmp.path() + "/big"), 5368709120LL);
    }
    big.remove();

    // UTF-16LE text: the first two bytes are skipped unread, an odd last byte is dropped.
    WriteFile(tmp.path() + "/u.txt", QByteArray("\xff\xfe" "A\x00\xe4\x00\xac\x20" "x", 9));
    EXPECT_EQ(ReadUnicodeTextFile(tmp.path() + "/u.txt"), QString::fromUtf8("Aä€"));
    WriteFile(tmp.path() + "/e.txt", QByteArray("\xff", 1));
    EXPECT_EQ(ReadUnicodeTextFile(tmp.path() + "/e.txt"), QString());
    EXPECT_THROW(ReadUnicodeTextFile(tmp.path() + "/missing.txt"), EFOpenError);
    // The 9-byte file that was read in full above is refused when 4 is passed, with the same
    // exception type as a missing file.
    EXPECT_THROW(ReadUnicodeTextFile(tmp.path() + "/u.txt", 4), EFOpenError);
}

// Text files from outside (dropped on the page view): the encoding the
// bytes show, line breaks as CR LF, none at the end, no character lost.
TEST(TextFiles, DecodeTextFileTakesTheEncodingTheBytesShow)
{
    struct Case { QByteArray Bytes; const char* Text; };
    // Literals are split where the next letter is a hex digit: "\xdf" "e" written as one would be
    // read as a single escape. Arrays with zero bytes need their length stated.
    const Case cases[] = {
        {"Zeile 1\nZeile 2\r\n\r\n", "Zeile 1\r\nZeile 2"},
        {"\xef\xbb\xbf" "\xc3\x84pfel\ra", "\xc3\x84pfel\r\na"},
        {"Gr\xfc\xdf" "e", "Gr\xc3\xbc\xc3\x9f" "e"},
        // Windows-1252 whose last byte would start a UTF-8 sequence.
        {"Caf\xe9", "Caf\xc3\xa9"},
        {"\x80 \xc3", "\xe2\x82\xac \xc3\x83"},
        // UTF-16 in both byte orders, as Windows editors save "Unicode".
        {QByteArray("\xff\xfe" "A\x00\xe4\x00\r\x00\n\x00" "B\x00\n\x00", 14), "A\xc3\xa4\r\nB"},
        {QByteArray("\xfe\xff" "\x00" "A\x20\xac", 6), "A\xe2\x82\xac"},
        // Half a pair and an odd last byte are no characters.
        {QByteArray("\xff\xfe" "\x3d\xd8" "x\x00" "y", 7), "\xef\xbf\xbdx\xef\xbf\xbd"},
        {QByteArray("\xff\xfe", 2), ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const QString text = DecodeTextFile(c.Bytes);
        EXPECT_EQ(text, QString::fromUtf8(c.Text)) << c.Bytes.toHex().constData();
        // This catches a lone surrogate in the result. In the row with half a pair, D83D has no
        // partner and becomes U+FFFD.
        EXPECT_TRUE(text.isValidUtf16()) << c.Bytes.toHex().constData();
    }
}

TEST(Basics, RectangleHelpers)
{
    const TRect box{0, 0, 100, 50};
    struct Zone { int x, y, zone; };
    // Grow inflates the rectangle first; Edge is measured from the inflated edges.
    const Zone zones[] = {
        {5, 5, 1}, {50, 5, 2}, {95, 5, 3}, {5, 25, 4}, {50, 25, 5}, {95, 25, 6}, {5, 45, 7}, {50, 45, 8},
        {95, 45, 9}, {5, 25, 4}, {6, 25, 5}, {-3, -3, 1}, {-4, 25, 0}, {50, 53, 8}, {50, 54, 0},
    };
    for (const Zone& z : zones)
        EXPECT_EQ(HitTestRectZone(box, z.x, z.y, 8, 3), z.zone) << z.x << "," << z.y;

    struct Align { int h, v; TRect result; };
    const TRect r{0, 0, 10, 5};
    const TRect container{10, 20, 41, 40};
    // The codes differ by axis: horizontally 1 is right and 2 is centre, vertically 1 is centre
    // and 2 is bottom. Halves are cut: 10 + 21 / 2 gives 20, and 20 + 15 / 2 gives 27.
    const Align aligns[] = {
        {0, 0, {10, 20, 20, 25}}, {1, 0, {31, 20, 41, 25}}, {2, 1, {20, 27, 30, 32}}, {0, 2, {10, 35, 20, 40}},
    };
    for (const Align& a : aligns)
        EXPECT_EQ(AlignRectIn(r, container, a.h, a.v), a.result) << a.h << "/" << a.v;
    // The exact left edge is -6.5 and -6 is expected. Adding half the free width to the
    // container's edge, -10 + 7 / 2, would give -7 in integers, so the form of the calculation
    // matters at negative coordinates.
    EXPECT_EQ(CenterRectIn(TRect{0, 0, 3, 3}, TRect{-10, -10, 0, 0}), (TRect{-6, -6, -3, -3}));
    // The side of the square is the shorter edge, 40, and the alignment codes are those of
    // AlignRectIn.
    EXPECT_EQ(AlignedSquareInRect(TRect{0, 0, 100, 40}, 1, 0), (TRect{60, 0, 100, 40}));
    EXPECT_EQ(AlignedSquareInRect(TRect{0, 0, 40, 100}, 0, 2), (TRect{0, 60, 40, 100}));
    EXPECT_EQ(FitRectProportional(TRect{0, 0, 200, 100}, TRect{0, 0, 100, 100}), (TRect{0, 25, 100, 75}));
    EXPECT_EQ(FitRectProportional(TRect{0, 0, 100, 200}, TRect{0, 0, 100, 100}), (TRect{25, 0, 75, 100}));
    // The width 5 gives a height of 3.33, cut to 3; the top is then (100 - 3) / 2 = 48.
    EXPECT_EQ(FitRectProportional(TRect{0, 0, 3, 2}, TRect{0, 0, 5, 100}), (TRect{0, 48, 5, 51})); // 3.33 -> 3
    EXPECT_EQ(NormalizeRect(TRect{10, 10, 0, 0}), (TRect{0, 0, 10, 10}));
    EXPECT_TRUE(RectInsideRect(TRect{0, 0, 10, 10}, TRect{0, 0, 10, 10}));
    EXPECT_FALSE(RectInsideRect(TRect{0, 0, 11, 10}, TRect{0, 0, 10, 10}));

    int x = 10, y = 0;
    // The centre's two coordinates stand before and after the angle, and the same holds for the
    // cosine and sine below.
    RotatePoint(x, y, 0, M_PI / 2, 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 10);
    x = 3, y = 1;
    RotatePointCosSin(x, y, 1, 0.5, 0.5, 1); // 1 + round(1.0), 1 + round(1.0)
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 2);
}

TEST(Basics, CommandLine)
{
    // The parameters are global, so the original list is put back at the end for the tests that
    // follow.
    const QStringList saved = CmdLineParams();
    SetCmdLineParams({"-debugX", "/save=  /media/usb/Sicherung  ", "/home/u/Layouts/Hülle.mvk", "-x"});
    // A switch is found by its beginning and without regard to case: "-debugX" answers to
    // "-Debug".
    EXPECT_TRUE(HasCmdLineSwitch("-Debug"));
    EXPECT_TRUE(HasCmdLineSwitch("/SAVE="));
    EXPECT_FALSE(HasCmdLineSwitch("/LOAD="));
    EXPECT_EQ(GetCmdLineParamValue("/SAVE="), "/media/usb/Sicherung");
    EXPECT_EQ(GetCmdLineParamValue("/LOAD="), "");
    // A leading slash alone does not make an argument a switch, since absolute paths start with
    // one too.
    EXPECT_EQ(GetCmdLineDocumentName(), QString::fromUtf8("/home/u/Layouts/Hülle.mvk"));
    SetCmdLineParams({QStringLiteral("/SAVE=") + QString(300, QLatin1Char('a'))});
    // Values are cut to 255 characters; 300 were passed.
    EXPECT_EQ(GetCmdLineParamValue("/save=").size(), 255);
    EXPECT_EQ(GetCmdLineDocumentName(), "");
    SetCmdLineParams(saved);
}

TEST(Basics, FoldersLieBelowTheUsersDataFolder)
{
    InitBasics();
    const QString xdg = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/";
    EXPECT_EQ(GetLocalAppDataFolder(), xdg);
    EXPECT_EQ(GetLocalDataFolder(), xdg + "Varno/");
    EXPECT_EQ(GetAppDataFolder(), xdg + "Varno/");
    EXPECT_EQ(GetCommonDataFolder(), xdg + "Varno/");
    EXPECT_TRUE(QFileInfo(GetLocalDataFolder()).isDir());
    EXPECT_TRUE(ProgramFolder.endsWith("/"));
    EXPECT_TRUE(TempFolder.endsWith("/"));
    EXPECT_TRUE(DocumentsFolder.endsWith("/"));
    // This ties the test to the name of its executable; renaming the test program means changing
    // this line.
    EXPECT_EQ(ProgramName, "test_foundation");
    EXPECT_EQ(GetShellFolderPath(0x1C), xdg);
    // One mapping of the common data folder: the shell folder plus the maker's folder.
    EXPECT_EQ(GetShellFolderPath(0x23) + "Varno/", GetCommonDataFolder());
    EXPECT_EQ(GetShellFolderPath(0x26), GetSharedDataFolder());
    EXPECT_EQ(GetShellFolderPath(0x99), "");
    // The numbers start at 1, so a call that left them untouched would give a sum of 4 instead of
    // 0.
    int a = 1, b = 1, c = 1, d = 1;
    EXPECT_NE(GetFileVersionNumbers(ProgramFolder + ProgramName, a, b, c, d), 0);
    EXPECT_EQ(a + b + c + d, 0);
    SetDataFolder("Sub");
    EXPECT_EQ(DataFolder, xdg + "Varno/Sub/");
    // Without an argument the subfolder is dropped again, which also resets the global folder for
    // later tests.
    SetDataFolder();
    EXPECT_EQ(DataFolder, xdg + "Varno/");
    // In a build tree the shared data come from the source tree's data folder.
    EXPECT_EQ(GetSharedDataFolder(),
              QFileInfo(MV_BUILD_DATA_DIR).isDir() ? QStringLiteral(MV_BUILD_DATA_DIR "/") : QStringLiteral(MV_INSTALL_DATA_DIR "/"));
    EXPECT_EQ(EnglishFormatSettings.DecimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(EnglishFormatSettings.ThousandSeparator, QLatin1Char(','));
}

TEST(Basics, DebugProtocolWritesOnlyInDebugMode)
{
    InitBasics();
    const bool saved = DebugMode;
    DebugMode = false;
    WriteDebugProtocol("nicht geschrieben");
    // The name is still empty because a message written with debug mode off opens no file.
    EXPECT_EQ(DebugProtocolFileName(), "");
    DebugMode = true;
    WriteDebugProtocol("Zeile 1");
    WriteDebugProtocol("Größe");
    const QString name = DebugProtocolFileName();
    ASSERT_FALSE(name.isEmpty());
    EXPECT_TRUE(name.endsWith("@DebugProt-" + GetWindowsUserName() + ".txt"));
    // The file is read while the protocol is still open, so written lines must reach the disk
    // without waiting for CloseDebugProtocol. They are UTF-8 with CR LF.
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QString::fromUtf8("Zeile 1\r\nGröße\r\n").toUtf8());
    CloseDebugProtocol();
    QFile::remove(name);
    DebugMode = saved;
}
