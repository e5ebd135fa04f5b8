// A tab of the ribbon: a caption in the tab row and a page of groups.
#pragma once

#include "platform/commandbars/ribbongroup.h"

class RibbonTab : public QObject {
    Q_OBJECT

public:
    RibbonTab(int id, const QString& caption, QObject* parent = nullptr)
        : QObject(parent), m_id(id), m_caption(caption) {}

    int id() const { return m_id; }
    QString caption() const { return m_caption; }

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) {
        if (visible == m_visible)
            return;
        m_visible = visible;
        emit changed();
    }

    QList<RibbonGroup*> groups() const { return m_groups; }
    // Takes ownership of the group.
    void addGroup(RibbonGroup* group) {
        group->setParent(this);
        m_groups.append(group);
    }

signals:
    void changed();

private:
    int m_id;
    QString m_caption;
    bool m_visible = true;
    QList<RibbonGroup*> m_groups;
};
