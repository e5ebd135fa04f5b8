// State of one command-bar control; every change is announced so the widget
// that shows it can follow.
#include "platform/commandbars/commandbarcontrol.h"

CommandBarControl::CommandBarControl(Type type, int id, const QString& key, QObject* parent)
    : QObject(parent), m_type(type), m_id(id), m_key(key) {}

void CommandBarControl::setCaption(const QString& caption) {
    if (caption == m_caption)
        return;
    m_caption = caption;
    emit changed();
}

void CommandBarControl::setDescription(const QString& description) {
    if (description == m_description)
        return;
    m_description = description;
    emit changed();
}

void CommandBarControl::setIconId(int iconId) {
    if (iconId == m_iconId)
        return;
    m_iconId = iconId;
    emit changed();
}

void CommandBarControl::setLarge(bool large) {
    if (large == m_large)
        return;
    m_large = large;
    emit changed();
}

void CommandBarControl::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit changed();
}

void CommandBarControl::setChecked(bool checked) {
    if (checked == m_checked)
        return;
    m_checked = checked;
    emit changed();
}

void CommandBarControl::setVisible(bool visible) {
    if (visible == m_visible)
        return;
    m_visible = visible;
    emit changed();
}

void CommandBarControl::addItem(const QString& text) {
    m_items.append(text);
    emit itemsChanged();
}

void CommandBarControl::clearItems() {
    m_items.clear();
    m_listIndex = 0;
    emit itemsChanged();
    emit changed();
}

QString CommandBarControl::itemText(int index) const {
    if (index < 1 || index > m_items.size())
        return {};
    return m_items.at(index - 1);
}

void CommandBarControl::setListIndex(int index) {
    if (index < 1 || index > m_items.size())
        index = 0;
    if (index == m_listIndex)
        return;
    m_listIndex = index;
    emit changed();
}

void CommandBarControl::setWidth(int width) {
    if (width == m_width)
        return;
    m_width = width;
    emit changed();
}

void CommandBarControl::addChild(CommandBarControl* child) {
    child->setParent(this);
    m_children.append(child);
}
