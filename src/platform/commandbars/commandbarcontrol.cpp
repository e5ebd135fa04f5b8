// State of one command-bar control; every change is announced so the widget
// that shows it can follow.
#include "platform/commandbars/commandbarcontrol.h"

CommandBarControl::CommandBarControl(Type type, int id, const QString& key, QObject* parent)
    : QObject(parent), m_type(type), m_id(id), m_key(key) {}

void CommandBarControl::setCaption(const QString& caption) {
    assign(m_caption, caption);
}

void CommandBarControl::setDescription(const QString& description) {
    assign(m_description, description);
}

void CommandBarControl::setIconId(int iconId) {
    assign(m_iconId, iconId);
}

void CommandBarControl::setLarge(bool large) {
    assign(m_large, large);
}

void CommandBarControl::setEnabled(bool enabled) {
    assign(m_enabled, enabled);
}

void CommandBarControl::setChecked(bool checked) {
    assign(m_checked, checked);
}

void CommandBarControl::setVisible(bool visible) {
    assign(m_visible, visible);
}

void CommandBarControl::addItem(const QString& text) {
    m_items.append(text);
    emit itemsChanged();
}

void CommandBarControl::clearItems() {
    m_items.clear();
    m_listIndex = 0;
    m_text.clear();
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
    if (m_editable && m_text != itemText(index)) {
        m_text = itemText(index);
        m_listIndex = index;
        emit changed();
        return;
    }
    assign(m_listIndex, index);
}

void CommandBarControl::setEditable(bool editable) {
    if (editable == m_editable)
        return;
    m_editable = editable;
    m_text = itemText(m_listIndex);
    emit changed();
}

void CommandBarControl::setText(const QString& text) {
    if (!m_editable || text == m_text)
        return;
    m_text = text;
    m_listIndex = int(m_items.indexOf(text)) + 1;
    emit changed();
}

void CommandBarControl::setWidth(int width) {
    assign(m_width, width);
}

void CommandBarControl::addChild(CommandBarControl* child) {
    child->setParent(this);
    m_children.append(child);
}
