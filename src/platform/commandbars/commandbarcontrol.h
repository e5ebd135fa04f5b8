// One control of the command bars: a button, a check box, a combo box or a
// popup (a button that opens a menu of further controls). Each carries the
// numeric id and the "ID_…" key that the ribbon definition gives it; the
// window's handlers tell controls apart by them. The control is the model:
// the ribbon's widgets follow its state, and a click on a widget raises the
// command bars' Execute event without changing the state itself, so the
// handler decides what a click means (as for check boxes, which the handler
// flips).
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class CommandBarControl : public QObject {
    Q_OBJECT

public:
    // Control types, numbered as the window's dispatcher reads them.
    enum Type { NoType = 0, Button = 1, Popup = 2, ComboBox = 5, CheckBox = 9 };

    CommandBarControl(Type type, int id, const QString& key, QObject* parent = nullptr);

    Type type() const { return m_type; }
    int id() const { return m_id; }
    // The command key ("ID_CAMION"); the ribbon definition's parameter.
    QString key() const { return m_key; }

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    // The longer text shown as tool tip.
    QString description() const { return m_description; }
    void setDescription(const QString& description);
    // Id of the picture in the command bars' image set; 0 for none.
    int iconId() const { return m_iconId; }
    void setIconId(int iconId);
    // Large controls show their picture above the caption.
    bool isLarge() const { return m_large; }
    void setLarge(bool large);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isChecked() const { return m_checked; }
    void setChecked(bool checked);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    // Combo boxes: items counted from 1; listIndex() 0 means no item chosen.
    // An editable combo also takes a typed text, an empty one included.
    QStringList items() const { return m_items; }
    int listCount() const { return int(m_items.size()); }
    void addItem(const QString& text);
    void clearItems();
    QString itemText(int index) const;
    int listIndex() const { return m_listIndex; }
    // An index outside 1..listCount() chooses no item.
    void setListIndex(int index);
    // The chosen item's text, empty when none is chosen; for an editable
    // combo, the text in its edit field.
    QString text() const { return m_editable ? m_text : itemText(m_listIndex); }
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    // Types the text into an editable combo; the item with that text, if
    // any, becomes the chosen one. Ignored by combos that are not editable.
    void setText(const QString& text);
    // Width of the combo's edit field in pixels.
    int width() const { return m_width; }
    void setWidth(int width);

    // Popups: the controls of the menu, in order.
    QList<CommandBarControl*> children() const { return m_children; }
    void addChild(CommandBarControl* child);

signals:
    // Any property changed; the ribbon redraws the control.
    void changed();
    // The combo's items changed (added or cleared).
    void itemsChanged();

private:
    // Stores a changed value and announces it; an equal value changes nothing.
    template <typename T> void assign(T& field, const T& value) {
        if (field == value)
            return;
        field = value;
        emit changed();
    }

    Type m_type;
    int m_id;
    QString m_key;
    QString m_caption;
    QString m_description;
    int m_iconId = 0;
    bool m_large = false;
    bool m_enabled = true;
    bool m_checked = false;
    bool m_visible = true;
    QStringList m_items;
    int m_listIndex = 0;
    bool m_editable = false;
    QString m_text;
    int m_width = 120;
    QList<CommandBarControl*> m_children;
};
