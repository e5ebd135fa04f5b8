// ButtonRow: a row of push buttons that is no bar of the grids (the result
// panel's toolbar), which the keys walk as they walk the bars: Tab,
// Shift+Tab and the arrows go round the buttons that can be pressed and stay
// in the row, Space and Enter press the focused button, and the bars' focus
// frame shows which one that is. A click presses a button and gives it the
// keys, as any push button. A button disabled while its command works gets
// the keys back once it is enabled again.
#pragma once

#include <QWidget>

class QPushButton;
namespace Trackpane::ButtonKeys {
class Row;
}

class ButtonRow : public QWidget {
    Q_OBJECT

public:
    explicit ButtonRow(QWidget* parent = nullptr);

    // A new button at the row's end, named `name`, placed at `geometry`.
    QPushButton* addButton(const QString& name, const QString& caption, const QRect& geometry);

protected:
    // Tab and the arrows of a focused button end here.
    bool focusNextPrevChild(bool next) override;

private:
    // The keys' walk round every button, in the order they were added.
    Trackpane::ButtonKeys::Row* m_keys;
};
