// What both bars have in common: see buttonbar.h.
#include "navbar/buttonbar.h"

#include "navbar/buttonkeys.h"
#include "navbar/hotbuttonmarker.h"
#include "navbar/navbutton.h"
#include "navbar/propertystore.h"

#include <QFont>

namespace Trackpane {

namespace {

QString key(const char* name) {
    return QString::fromLatin1(name);
}

} // namespace

ButtonBar::ButtonBar(Defaults defaults, QWidget* parent)
    : QWidget(parent), store_(std::make_unique<PropertyStore>(std::move(defaults))),
      hot_(std::make_unique<HotButtonMarker>()), keys_(new ButtonKeys::Row(this)) {
    // Tahoma is rare on Linux; the condensed face keeps the captions inside
    // their buttons as Tahoma does.
    QFont barFont;
    barFont.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")});
    barFont.setPointSizeF(8.25);
    setFont(barFont);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
}

ButtonBar::~ButtonBar() = default;

// --- Properties ------------------------------------------------------------

bool ButtonBar::EnableNoFiltro() const {
    return flag("EnableNoFiltro");
}
void ButtonBar::setEnableNoFiltro(bool value) {
    writeFlag("EnableNoFiltro", value);
}
bool ButtonBar::DisplayNavigator() const {
    return flag("DisplayNavigator");
}
void ButtonBar::setDisplayNavigator(bool value) {
    writeFlag("DisplayNavigator", value);
}
bool ButtonBar::DisplaySelTutti() const {
    return flag("DisplaySelTutti");
}
void ButtonBar::setDisplaySelTutti(bool value) {
    writeFlag("DisplaySelTutti", value);
}
bool ButtonBar::DisplayAggiungi() const {
    return flag("DisplayAggiungi");
}
void ButtonBar::setDisplayAggiungi(bool value) {
    writeFlag("DisplayAggiungi", value);
}
bool ButtonBar::DisplayElimina() const {
    return flag("DisplayElimina");
}
void ButtonBar::setDisplayElimina(bool value) {
    writeFlag("DisplayElimina", value);
}
bool ButtonBar::DisplayEliminaTutti() const {
    return flag("DisplayEliminaTutti");
}
void ButtonBar::setDisplayEliminaTutti(bool value) {
    writeFlag("DisplayEliminaTutti", value);
}
bool ButtonBar::DisplayNoFiltro() const {
    return flag("DisplayNoFiltro");
}
void ButtonBar::setDisplayNoFiltro(bool value) {
    writeFlag("DisplayNoFiltro", value);
}
bool ButtonBar::DisplayEsportaExcel() const {
    return flag("DisplayEsportaExcel");
}
void ButtonBar::setDisplayEsportaExcel(bool value) {
    writeFlag("DisplayEsportaExcel", value);
}

quint32 ButtonBar::BackColor() const {
    return store_->colour(key("BackColor"));
}
void ButtonBar::setBackColor(quint32 value) {
    store_->set(key("BackColor"), QVariant(value));
    emit PropertyChanged(key("BackColor"));
}

bool ButtonBar::flag(const char* name) const {
    return store_->flag(key(name));
}

QString ButtonBar::text(const char* name) const {
    return store_->text(key(name));
}

void ButtonBar::writeFlag(const char* name, bool value) {
    store_->set(key(name), value);
    emit PropertyChanged(key(name));
    relayout();
}

void ButtonBar::writeText(const char* name, const QString& value) {
    store_->set(key(name), value);
    emit PropertyChanged(key(name));
}

// --- Saved design ----------------------------------------------------------

void ButtonBar::WriteProperties(QVariantMap& bag) const {
    store_->write(bag);
}

void ButtonBar::ReadProperties(const QVariantMap& bag) {
    store_->read(bag);
}

// --- Buttons, layout and pointer -------------------------------------------

QWidget* ButtonBar::addGroup(const char* name, int tabIndex, const QSize& size) {
    auto* group = new QWidget(this);
    group->setObjectName(key(name));
    group->setProperty("TabIndex", tabIndex);
    group->setFixedSize(size);
    return group;
}

NavButton* ButtonBar::addButton(const char* name, const char* tag, int iconSize, QWidget* owner,
                                const QRect& geometry) {
    auto* button =
        new NavButton(key(name), QString::fromUtf8(tag), nextTabIndex_++, iconSize, owner);
    button->setGeometry(geometry);
    connect(button, &NavButton::PointerMoved, this, &ButtonBar::CheckMouseIn);
    keys_->add(button);
    return button;
}

void ButtonBar::relayout() {
    if (layingOut_)
        return;
    layingOut_ = true;
    Layout();
    layingOut_ = false;
}

void ButtonBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void ButtonBar::showEvent(QShowEvent* event) {
    // Showing is where a loaded bar first gets its size from the host.
    relayout();
    QWidget::showEvent(event);
}

bool ButtonBar::focusNextPrevChild(bool next) {
    return keys_->walk(next);
}

void ButtonBar::CheckMouseIn(NavButton* button) {
    if (hot_->CheckMouseIn(button->TabIndex()))
        emit MouseIn(button);
}

} // namespace Trackpane
