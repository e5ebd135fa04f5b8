// The help viewer: a modal window that shows the local help pages of the
// data folder's help folder, with an optional topic menu of all twelve
// pages. A page that cannot be found shows a "page not found" page inside
// the viewer; nothing is ever asked or reported in a box.
#pragma once

#include <QDialog>

class QMenu;
class QMenuBar;
class QTextBrowser;

class fHelp : public QDialog {
    Q_OBJECT

public:
    explicit fHelp(QWidget* parent = nullptr);

    // The caption (every opener sets "Guida").
    void ChangeTitle(const QString& MyTitle);
    // Shows or hides the topic menu "Menu Guida".
    void VisualizzaMenuGuida(bool bVal);
    // Shows the page at the full path URL.
    void LoadPage(const QString& URL);

    // The topic entries: caption and page file, in menu order.
    struct Topic {
        const char* name;
        const char* caption;
        const char* page;
    };
    static const Topic kTopics[12];

    QTextBrowser* webHelp = nullptr;
    QMenuBar* menuBar() const { return m_menuBar; }
    QMenu* mnuGuida = nullptr;
    // The page asked for last, and whether it was found.
    QString currentPage() const { return m_page; }
    bool pageFound() const { return m_found; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QMenuBar* m_menuBar = nullptr;
    QString m_page;
    bool m_found = false;
};
