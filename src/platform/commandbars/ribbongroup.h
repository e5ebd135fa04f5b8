// A group of the ribbon: a caption under a row of controls.
#pragma once

#include "platform/commandbars/commandbarcontrol.h"

class RibbonGroup : public QObject {
    Q_OBJECT

public:
    RibbonGroup(int id, const QString& caption, QObject* parent = nullptr)
        : QObject(parent), m_id(id), m_caption(caption) {}

    int id() const { return m_id; }
    QString caption() const { return m_caption; }

    QList<CommandBarControl*> controls() const { return m_controls; }
    // Takes ownership of the control.
    void addControl(CommandBarControl* control) {
        control->setParent(this);
        m_controls.append(control);
    }

private:
    int m_id;
    QString m_caption;
    QList<CommandBarControl*> m_controls;
};
