// The about box: a small borderless window over the main window with the
// program's version and the maker's home page and support mail links (the
// application title instead, in client mode), centred on the screen its
// owner is on each time it shows. A click anywhere, "CHIUDI" or Esc hides
// it; a click on a link opens it first.
#pragma once

#include <QDialog>

class QLabel;

class fInfoSu : public QDialog {
    Q_OBJECT

public:
    explicit fInfoSu(QWidget* parent = nullptr);

    // The version as the box shows it: major, a point, the last two digits
    // of "00" followed by the minor version (4 and 5 give "4.05").
    static QString VersionText(int major, int minor);
    // The language codes whose links are opened.
    static bool linksLanguage(const QString& code);

    QLabel* lblVersionLabel = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblTitleApp = nullptr;
    QLabel* lblClose = nullptr;
    QLabel* Link = nullptr;
    QLabel* MailTo = nullptr;

    void Link_Click();
    void MailTo_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    bool m_picture = true;
};
