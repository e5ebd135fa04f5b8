// ControlFactory: every class name creates its control, whose events are
// the ones the class lists, the flags add up to the registered
// miscellaneous status, and a control invisible at run time stays off its
// form.
#include "drawing/controlfactory.h"

#include <QMetaMethod>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using Gleamforms::ControlFactory;

// Walks the cases in the same order as Classes(), checks each entry's lookup, status and toolbox
// picture, then creates the control on a form and checks its Qt type, parent, focus, visibility
// and the signals behind its events.
TEST(ControlFactory, CreatesEachClassByName) {
    const struct {
        const char* className;
        const char* type;
        quint32 miscStatus;
        int picture;
        bool shownWithItsForm;
    } cases[] = {
        {"Gleamforms.ProgressLucid", "Gleamforms::ProgressLucid", 0x24191, 30005, true},
        {"Gleamforms.Rectangle", "Gleamforms::Rectangle", 0x34191, 30004, true},
        {"Gleamforms.FolderSystem", "Gleamforms::FolderSystem", 0x20591, 30003, false},
        {"Gleamforms.TimerOff", "Gleamforms::TimerOff", 0x24591, 30002, false},
        {"Gleamforms.Splitter", "Gleamforms::Splitter", 0x30191, 30001, true},
        {"Gleamforms.RectTitle", "Gleamforms::RectTitle", 0x30191, 30000, true},
    };
    // The counts must match: the loop reads Classes() by the same index as cases, so an extra or
    // missing class would break the order check.
    ASSERT_EQ(ControlFactory::Classes().size(), static_cast<qsizetype>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.className);
        const QString name = QString::fromLatin1(c.className);
        // Index i is shared with cases, so this pins the registration order and not just the
        // presence of each name.
        EXPECT_EQ(ControlFactory::Classes().at(i).ClassName, name) << "type library order";
        const auto* entry = ControlFactory::Find(name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->MiscStatus(), c.miscStatus);
        EXPECT_EQ(entry->ToolboxPicture, c.picture);

        // A fresh form for each case gives every control its own parent, and the form deletes that
        // control when the iteration ends.
        QWidget form;
        QWidget* control = ControlFactory::Create(name, &form);
        ASSERT_NE(control, nullptr);
        EXPECT_STREQ(control->metaObject()->className(), c.type);
        EXPECT_EQ(control->parentWidget(), &form);
        // Only entries marked NeverActivated must refuse focus; the focus policy of the others is
        // left unchecked.
        if (entry->NeverActivated) {
            EXPECT_EQ(control->focusPolicy(), Qt::NoFocus);
        }
        // isVisibleTo asks about visibility relative to the form without showing anything, so a
        // false value means the control itself is hidden.
        EXPECT_EQ(control->isVisibleTo(&form), c.shownWithItsForm);
        // An event passes if any signal of that name exists; methodCount includes inherited
        // methods, and parameters are not compared.
        for (const QString& event : entry->Events) {
            bool found = false;
            const QMetaObject* meta = control->metaObject();
            for (int m = 0; m < meta->methodCount(); ++m) {
                const QMetaMethod method = meta->method(m);
                found |= method.methodType() == QMetaMethod::Signal &&
                         QString::fromLatin1(method.name()) == event;
            }
            EXPECT_TRUE(found) << event.toStdString();
        }
    }
}

TEST(ControlFactory, UnknownNamesCreateNothing) {
    // Near misses: a wrong suffix, another prefix, no prefix at all and the empty name; none may
    // match by part of its text.
    for (const char* name : {"Gleamforms.Rect", "Trackpane.NavBar", "Rectangle", ""}) {
        EXPECT_EQ(ControlFactory::Find(QString::fromLatin1(name)), nullptr) << name;
        // This uses the parentless form of Create; the unique_ptr would delete any control that
        // came back by mistake.
        std::unique_ptr<QWidget> control(ControlFactory::Create(QString::fromLatin1(name)));
        EXPECT_EQ(control, nullptr) << name;
    }
}
