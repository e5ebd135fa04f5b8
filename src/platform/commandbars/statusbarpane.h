// One pane of the status bar: a picture and a text, a tip text shown on
// hover, a fixed width (or a share of the free width), and, for the progress
// pane, a progress bar in place of the text.
#pragma once

#include <QFrame>
#include <QIcon>

class QLabel;
class QProgressBar;

class StatusBarPane : public QFrame {
    Q_OBJECT

public:
    enum Kind { TextPane, ProgressPane, IndicatorPane };

    StatusBarPane(int id, Kind kind, QWidget* parent = nullptr);

    int id() const { return m_id; }
    Kind kind() const { return m_kind; }

    QString text() const;
    void setText(const QString& text);
    // The tip text; it also carries a pane's second text, such as the path
    // of the database pane, which a double-click reads back.
    QString tipText() const { return toolTip(); }
    void setTipText(const QString& text) { setToolTip(text); }

    int iconId() const { return m_iconId; }
    // Shows the picture (null: none) and remembers its id.
    void setIcon(int iconId, const QIcon& icon);
    // Whether the pane shows a picture (an id without one shows none).
    bool showsPicture() const;

    // Width in pixels; a stretching pane takes the free width as well.
    int paneWidth() const { return m_width; }
    void setPaneWidth(int width);
    bool isStretching() const { return m_stretch; }
    void setStretching(bool stretch);

    // Progress pane only: range and value.
    int maximum() const;
    void setMaximum(int maximum);
    int value() const;
    void setValue(int value);
    // Progress pane only: work of unknown length under way. The bar moves
    // on its own instead of showing a value, for as long as the message
    // loop runs; when the work ends the range it had comes back.
    bool isBusy() const;
    void setBusy(bool busy);

signals:
    void doubleClicked(StatusBarPane* pane);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int m_id;
    Kind m_kind;
    int m_iconId = 0;
    int m_width = 0;
    bool m_stretch = false;
    int m_maximumBeforeBusy = 0;
    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
    QProgressBar* m_progress = nullptr;
};
