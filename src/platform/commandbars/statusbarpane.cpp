// A status-bar pane: icon and text, or a progress bar.
#include "platform/commandbars/statusbarpane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>

// A progress pane gets only the bar and returns early, so m_icon and m_text stay null and the text
// and icon calls do nothing for it. Other kinds get an icon label, hidden until set, and a text
// label that takes the spare width.
StatusBarPane::StatusBarPane(int id, Kind kind, QWidget* parent)
    : QFrame(parent), m_id(id), m_kind(kind) {
    setObjectName(kind == ProgressPane ? QStringLiteral("StatusBarProgressPane")
                                       : QStringLiteral("StatusBarPane"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->setSpacing(4);
    if (kind == ProgressPane) {
        m_progress = new QProgressBar(this);
        m_progress->setTextVisible(false);
        m_progress->setRange(0, 100);
        m_progress->setValue(0);
        m_progress->setMaximumHeight(14);
        layout->addWidget(m_progress);
        return;
    }
    m_icon = new QLabel(this);
    m_icon->hide();
    m_text = new QLabel(this);
    // Plain text, so markup characters are shown as written.
    m_text->setTextFormat(Qt::PlainText);
    layout->addWidget(m_icon);
    layout->addWidget(m_text, 1);
}

QString StatusBarPane::text() const {
    return m_text ? m_text->text() : QString();
}

void StatusBarPane::setText(const QString& text) {
    if (m_text)
        m_text->setText(text);
}

// The id is kept even when there is no label to show it, as on a progress pane.
void StatusBarPane::setIcon(int iconId, const QIcon& icon) {
    m_iconId = iconId;
    if (!m_icon)
        return;
    m_icon->setVisible(!icon.isNull());
    m_icon->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(16, 16));
}

// Uses isHidden rather than isVisible, so the label counts as shown even while the bar itself is
// not yet on screen.
bool StatusBarPane::showsPicture() const {
    return m_icon && !m_icon->isHidden();
}

// A width of zero or less lifts the upper bound and leaves only the minimum. A stretching pane
// keeps no upper bound at all.
void StatusBarPane::setPaneWidth(int width) {
    m_width = width;
    setMinimumWidth(width);
    if (!m_stretch)
        setMaximumWidth(width > 0 ? width : QWIDGETSIZE_MAX);
}

void StatusBarPane::setStretching(bool stretch) {
    m_stretch = stretch;
    setMaximumWidth(stretch || m_width <= 0 ? QWIDGETSIZE_MAX : m_width);
    setSizePolicy(stretch ? QSizePolicy::Expanding : QSizePolicy::Preferred,
                  QSizePolicy::Preferred);
}

int StatusBarPane::maximum() const {
    return m_progress ? m_progress->maximum() : 0;
}

void StatusBarPane::setMaximum(int maximum) {
    if (m_progress)
        m_progress->setMaximum(maximum);
}

int StatusBarPane::value() const {
    return m_progress ? m_progress->value() : 0;
}

void StatusBarPane::setValue(int value) {
    if (!m_progress)
        return;
    // Clamped into the bar's range: with 0..100, 150 becomes 100, and while busy (0..0) every
    // value becomes 0.
    const int bounded = qBound(m_progress->minimum(), value, m_progress->maximum());
    if (bounded == m_progress->value())
        return;
    m_progress->setValue(bounded);
    // The bar repaints itself only once a change reaches the style's chunk
    // width (9 pixels, some ten steps of a run): every step is shown.
    m_progress->update();
}

bool StatusBarPane::isBusy() const {
    // True only for the 0..0 range that setBusy sets; any other range counts as not busy.
    return m_progress && m_progress->minimum() == 0 && m_progress->maximum() == 0;
}

// The saved maximum comes back with a minimum of 0, so a minimum set before going busy is not
// kept.
void StatusBarPane::setBusy(bool busy) {
    if (!m_progress || busy == isBusy())
        return;
    if (busy) {
        m_maximumBeforeBusy = m_progress->maximum();
        // A range without width is the bar's own busy look.
        m_progress->setRange(0, 0);
    } else {
        m_progress->setRange(0, m_maximumBeforeBusy);
    }
}

// Only the left button emits the signal, and the event still goes on to QFrame.
void StatusBarPane::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit doubleClicked(this);
    QFrame::mouseDoubleClickEvent(event);
}
