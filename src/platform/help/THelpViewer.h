// The help viewer: shows the pages of the program's help collection (Qt
// Help) in a window of its own, by help context, topic or keyword, with the
// table of contents beside them. A context, topic or keyword that the
// collection lacks shows the contents page; without a collection help
// requests do nothing. The window first opens beside the window asking,
// stays usable beside a modal dialog and leaves the dialog usable beside it;
// Escape closes it.
#pragma once

#include <QUrl>
#include <QWidget>

class QHelpEngine;
class QTextBrowser;

class THelpViewer : public QWidget
{
    Q_OBJECT

public:
    // Opens the collection read-only.
    explicit THelpViewer(const QString& CollectionFile, QWidget* Parent = nullptr);
    ~THelpViewer() override;

    bool IsLoaded() const { return FLoaded; }
    QHelpEngine* Engine() const { return FEngine; }
    QTextBrowser* Browser() const { return FBrowser; }

    // The page of a help context ("kontext-<n>"), of a topic (a page's file
    // name) or of a keyword; empty when the collection has none.
    QUrl ContextUrl(int Context) const;
    QUrl TopicUrl(const QString& Topic) const;
    QUrl KeywordUrl(const QString& Keyword) const;
    QUrl ContentsUrl() const;
    // The page shown.
    QUrl CurrentUrl() const;

    // Each shows its page, or the contents page when there is none, and
    // brings the window to the front; false without a collection.
    bool ShowContext(int Context);
    bool ShowTopic(const QString& Topic);
    bool ShowKeyword(const QString& Keyword);
    bool ShowContents();

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool Show(const QUrl& Url);
    // Ties the window to the modal dialog open (none: to nothing).
    void StayBeside(QWidget* Modal);
    // Moves the window beside the window Asking, where the screen has room.
    void PlaceBeside(QWidget* Asking);

    QHelpEngine* FEngine;
    QTextBrowser* FBrowser = nullptr;
    bool FLoaded = false;
    bool FWatching = false;
    bool FPlaced = false;
};

// The collection the build makes, or the installed one when the program
// runs from its installation.
QString HelpCollectionFile();
// The program's help window, made on first use.
THelpViewer& HelpViewer();
