// The two-panel splitter: see splitter.h.
#include "drawing/splitter.h"

#include "drawing/bpaint.h"
#include "drawing/propertybag.h"

#include <QMouseEvent>

#include <algorithm>

namespace Gleamforms {

namespace {

// The smallest size of the splitter: 1000 twips at 15 twips per pixel.
constexpr int kMinimumSize = 67;

void paintBackground(QWidget* widget, OleColor colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, bPaint::toQColor(colour));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

Splitter::Splitter(QWidget* parent) : QWidget(parent) {
    picResize = new QWidget(this);
    picResize->setObjectName(QStringLiteral("picResize"));
    picResize->setGeometry(55, 50, 6, 6);
    picResize->installEventFilter(this);
    paintBackground(this, BackColor_);
    paintBackground(picResize, SplitColor_);
    applyPointer();
    resize(213, 151);
}

void Splitter::changed(const char* name) {
    emit PropertyChanged(QString::fromLatin1(name));
}

void Splitter::setOriented(int value) {
    Oriented_ = value;
    changed("Oriented");
    // Set also while locked; showing the locked splitter puts the default
    // pointer back.
    picResize->setCursor(vertical() ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    LayoutPass();
}

void Splitter::setFixPanel(int value) {
    FixPanel_ = value;
    changed("FixPanel");
    LayoutPass();
}

void Splitter::setFirstObject(QWidget* value) {
    FirstObject_ = value;
    changed("FirstObject");
}

void Splitter::setSecondObject(QWidget* value) {
    SecondObject_ = value;
    changed("SecondObject");
}

void Splitter::setBackColor(OleColor value) {
    BackColor_ = value;
    paintBackground(this, value);
    changed("BackColor");
}

void Splitter::setSplitColor(OleColor value) {
    SplitColor_ = value;
    paintBackground(picResize, value);
    changed("SplitColor");
}

void Splitter::setSplitSize(qint16 value) {
    SplitSize_ = std::clamp<qint16>(value, 1, 20);
    changed("SplitSize");
    LayoutPass();
}

void Splitter::setMinimunFirstPanel(qint16 value) {
    MinimunFirstPanel_ = std::max(value, SplitSize_);
    changed("MinimunFirstPanel");
    LayoutPass();
}

void Splitter::setLockSizeFirstPanel(qint16 value) {
    LockSizeFirstPanel_ = std::max(value, SplitSize_);
    changed("LockSizeFirstPanel");
    LayoutPass();
}

void Splitter::setMinimunSecondPanel(qint16 value) {
    MinimunSecondPanel_ = std::max(value, SplitSize_);
    changed("MinimunSecondPanel");
    LayoutPass();
}

void Splitter::setLockSizeSecondPanel(qint16 value) {
    LockSizeSecondPanel_ = std::max(value, SplitSize_);
    changed("LockSizeSecondPanel");
    LayoutPass();
}

void Splitter::applyPointer() {
    if (locked_)
        picResize->unsetCursor();
    else
        picResize->setCursor(vertical() ? Qt::SizeVerCursor : Qt::SizeHorCursor);
}

void Splitter::LockFirstPanel(bool StateLock) {
    locked_ = StateLock;
    applyPointer();
    if (!StateLock) {
        LayoutPass();
        return;
    }
    const int w = width();
    const int h = height();
    if (vertical())
        picResize->setGeometry(0, LockSizeFirstPanel_, w, SplitSize_);
    else
        picResize->setGeometry(LockSizeFirstPanel_, 0, SplitSize_, h);
    placeObjects(LockSizeFirstPanel_);
}

void Splitter::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    LayoutPass();
    applyPointer();
}

void Splitter::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutPass();
}

void Splitter::LayoutPass() {
    // Setting the splitter's own size brings a resize, which would lay out
    // again in the middle of this pass.
    if (inLayout_)
        return;
    inLayout_ = true;
    if (width() < kMinimumSize || height() < kMinimumSize)
        resize(std::max(width(), kMinimumSize), std::max(height(), kMinimumSize));

    const int extent = vertical() ? height() : width();
    int split = vertical() ? picResize->y() : picResize->x();
    if (!locked_) {
        if (split < MinimunFirstPanel_)
            split = MinimunFirstPanel_;
        // The second minimum wins when both do not fit.
        if (extent - (split + SplitSize_) < MinimunSecondPanel_)
            split = extent - SplitSize_ - MinimunSecondPanel_;
        const bool resized =
            vertical() ? height() != lastSize_.height() : width() != lastSize_.width();
        if (resized && FixPanel_ == SecondPanel && SecondObject_) {
            const int kept = vertical() ? SecondObject_->height() : SecondObject_->width();
            split = extent - SplitSize_ - kept;
        }
    }
    if (vertical())
        picResize->setGeometry(0, split, width(), SplitSize_);
    else
        picResize->setGeometry(split, 0, SplitSize_, height());
    placeObjects(split);
    lastSize_ = size();
    inLayout_ = false;
}

void Splitter::placeObjects(int split) {
    const int w = width();
    const int h = height();
    if (vertical()) {
        if (FirstObject_)
            FirstObject_->setGeometry(0, 0, w, split);
        if (SecondObject_) {
            const int top = picResize->y() + picResize->height();
            SecondObject_->setGeometry(0, top, w, std::max(0, h - top));
        }
    } else {
        if (FirstObject_)
            FirstObject_->setGeometry(0, 0, split, h);
        if (SecondObject_) {
            const int left = picResize->x() + picResize->width();
            SecondObject_->setGeometry(left, 0, std::max(0, w - left), h);
        }
    }
}

bool Splitter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != picResize)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        press_ = static_cast<QMouseEvent*>(event)->position();
        return true;
    case QEvent::MouseMove:
        barMove(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonRelease:
        LayoutPass();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void Splitter::barMove(QMouseEvent* event) {
    if (event->buttons() != Qt::LeftButton) {
        LayoutPass();
        return;
    }
    if (locked_)
        return;
    const float extent = static_cast<float>(vertical() ? height() : width());
    const float at = static_cast<float>(vertical() ? event->position().y() : event->position().x());
    const float pressed = static_cast<float>(vertical() ? press_.y() : press_.x());
    const float delta = at - pressed;
    float split = static_cast<float>(vertical() ? picResize->y() : picResize->x());
    if (at < pressed) {
        const float moved = split + delta;
        split = moved >= MinimunFirstPanel_ ? moved : MinimunFirstPanel_;
    } else if (at > pressed) {
        if (extent - (SplitSize_ + split + delta) >= MinimunSecondPanel_)
            split += delta;
        else
            split = extent - SplitSize_ - MinimunSecondPanel_;
    }
    const int position = static_cast<int>(roundHalfEven(split));
    if (vertical())
        picResize->move(picResize->x(), position);
    else
        picResize->move(position, picResize->y());

    const float firstPerc = (position + SplitSize_ / 2.0f) / extent * 100.0f;
    emit Splitting(firstPerc, 100.0f - firstPerc);
    LayoutPass();
}

void Splitter::WriteProperties(QVariantMap& bag) const {
    using namespace PropertyBag;
    write(bag, "FirstObject", FirstObject_ ? FirstObject_->objectName() : QString(), QString());
    write(bag, "SecondObject", SecondObject_ ? SecondObject_->objectName() : QString(), QString());
    // The bag's colour defaults are the reverse of a new splitter's colours,
    // so a new splitter writes both.
    writeColour(bag, "BackColor", BackColor_, kSystemButtonFace);
    writeColour(bag, "SplitColor", SplitColor_, kSystemAppWorkspace);
    write(bag, "Oriented", Oriented_, 0);
    write(bag, "SplitSize", SplitSize_, qint16(5));
    write(bag, "MinimunFirstPanel", MinimunFirstPanel_, qint16(60));
    write(bag, "LockSizeFirstPanel", LockSizeFirstPanel_, qint16(30));
    write(bag, "MinimunSecondPanel", MinimunSecondPanel_, qint16(60));
    write(bag, "LockSizeSecondPanel", LockSizeSecondPanel_, qint16(30));
    write(bag, "FixPanel", FixPanel_, 1);
}

void Splitter::ReadProperties(const QVariantMap& bag) {
    using namespace PropertyBag;
    const auto sibling = [this](const QString& name) -> QWidget* {
        if (name.isEmpty() || !parentWidget())
            return nullptr;
        return parentWidget()->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    };
    FirstObject_ = sibling(readText(bag, "FirstObject", QString()));
    SecondObject_ = sibling(readText(bag, "SecondObject", QString()));
    BackColor_ = readColour(bag, "BackColor", kSystemButtonFace);
    SplitColor_ = readColour(bag, "SplitColor", kSystemAppWorkspace);
    paintBackground(this, BackColor_);
    paintBackground(picResize, SplitColor_);
    Oriented_ = readShort(bag, "Oriented", 0);
    SplitSize_ = readShort(bag, "SplitSize", 5);
    MinimunFirstPanel_ = readShort(bag, "MinimunFirstPanel", 60);
    LockSizeFirstPanel_ = readShort(bag, "LockSizeFirstPanel", 30);
    MinimunSecondPanel_ = readShort(bag, "MinimunSecondPanel", 60);
    LockSizeSecondPanel_ = readShort(bag, "LockSizeSecondPanel", 30);
    FixPanel_ = readShort(bag, "FixPanel", 1);
}

} // namespace Gleamforms
