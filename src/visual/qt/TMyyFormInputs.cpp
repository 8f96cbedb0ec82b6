/*
 * The form elements that wrap a Qt widget: a line edit, a plain-text memo, a list widget and a
 * combo box. Each inner widget fills its TMyyFormControl at a size taken from FormControlMetrics
 * and the record. Restore lays out the inner widget and, for elements that are not dynamic, loads
 * the record's stored text or items and the initial selection; dynamic elements keep their current
 * content. GetValue turns the widget's state back into a string: typed text through FromQt, and
 * list choices through the parsed items' values rather than their captions.
 */
#include "visual/qt/TMyyFormInputs.h"

#include "objects/RecordLayout.h"
#include "objects/TOVKoggetto.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProxyStyle>

#include <algorithm>

namespace morvell {

namespace {

namespace in = rec::input;

// Password boxes show "#" for every character.
class HashPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // Every line edit given this style echoes '#' for each character; all other hints fall
        // through to the base style.
        if (hint == QStyle::SH_LineEdit_PasswordCharacter) return '#';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

HashPasswordStyle& PasswordStyle() {
    // Owned here for the program's life: widgets only borrow a style.
    static auto* style = new HashPasswordStyle;
    return *style;
}

// A control that would be 0 pixels wide could never be reached with the mouse.
int AtLeastOne(int width, int unit) { return std::max(width, unit); }

} // namespace

// --- TMyyEdit --------------------------------------------------------------------------------

TMyyEdit::TMyyEdit(TOVKoggetto& object, TOVKpage* page)
    : TMyyFormControl(object, page), m_edit(new QLineEdit(this)) {
    // The wrapper itself does not take focus; keyboard focus goes to the inner line edit.
    setFocusPolicy(Qt::NoFocus);
    ApplyObject();
}

void TMyyEdit::Restore() {
    if (!m_object) return;
    const FormMetrics& m = FormControlMetrics();
    const OVKRecord& r = m_object->Record();
    // A width of 0 characters still gives one character unit; 20 characters at 7 pixels give 140.
    const int width = AtLeastOne(m.characterUnit * r.U8(in::kWidthChars), m.characterUnit);
    if (!Dynamic()) {
        // The echo mode follows the sub-kind on every Restore, so the mode changes if the record's
        // kind changes.
        if (SubKind() == inputkind::kPassword) {
            m_edit->setStyle(&PasswordStyle());
            m_edit->setEchoMode(QLineEdit::Password);
        } else {
            m_edit->setEchoMode(QLineEdit::Normal);
        }
        // Only an initial-value flag of exactly 1 loads the stored value; any other flag leaves
        // the current text in place.
        if (r.U8(in::kInitialValue) == 1) m_edit->setText(ToQt(r.Str(in::kValue, in::kValueCapacity)));
    }
    resize(width, m.editHeight);
    m_edit->setGeometry(0, 0, width, m.editHeight);
    ApplyHint(m_edit);
}

void TMyyEdit::ClearValue() { m_edit->clear(); }
std::string TMyyEdit::GetValue() const { return FromQt(m_edit->text()); }
void TMyyEdit::SetValue(const std::string& value) { m_edit->setText(ToQt(value)); }

// --- TMyyMemo --------------------------------------------------------------------------------

TMyyMemo::TMyyMemo(TOVKoggetto& object, TOVKpage* page)
    : TMyyFormControl(object, page), m_memo(new QPlainTextEdit(this)) {
    setFocusPolicy(Qt::NoFocus);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ApplyObject();
}

void TMyyMemo::Restore() {
    if (!m_object) return;
    const FormMetrics& m = FormControlMetrics();
    const OVKRecord& r = m_object->Record();
    const int width = AtLeastOne(m.characterUnit * r.U8(in::kMemoColumns), m.characterUnit);
    // The height is the list item height for each row, plus 4: 5 rows of 16 pixels give 84.
    const int height = m.listItemHeight * r.U8(in::kMemoRows) + 4;
    // Unlike the edit box, any nonzero flag loads the text, and the text comes from the object's
    // data bytes rather than the value field.
    if (!Dynamic() && r.U8(in::kInitialValue) != 0) m_memo->setPlainText(ToQt(m_object->DataBytes()));
    resize(width, height);
    m_memo->setGeometry(0, 0, width, height);
    ApplyHint(m_memo);
}

void TMyyMemo::ClearValue() { m_memo->clear(); }
// The text is converted to CR LF line ends before it is returned.
std::string TMyyMemo::GetValue() const { return CrLfText(FromQt(m_memo->toPlainText())); }
void TMyyMemo::SetValue(const std::string& value) { m_memo->setPlainText(ToQt(value)); }

// --- TMyyListBox -----------------------------------------------------------------------------

TMyyListBox::TMyyListBox(TOVKoggetto& object, TOVKpage* page)
    : TMyyFormControl(object, page), m_list(new QListWidget(this)) {
    setFocusPolicy(Qt::NoFocus);
    ApplyObject();
}

void TMyyListBox::Restore() {
    if (!m_object) return;
    const FormMetrics& m = FormControlMetrics();
    const OVKRecord& r = m_object->Record();
    // The row count is read from the same record field that gives the edit box its width in
    // characters; the height is item height times rows, plus 4.
    const int height = m.listItemHeight * r.U8(in::kWidthChars) + 4;
    m_multiple = r.U8(in::kMultiSelect) != 0;
    m_list->setSelectionMode(m_multiple ? QAbstractItemView::MultiSelection
                                        : QAbstractItemView::SingleSelection);
    if (!Dynamic()) {
        // The items are parsed again and the widget is refilled, so widget row i matches
        // m_items[i]; the initial selection indices refer to that same order.
        m_items = ParseFormListItems(m_object->DataBytes());
        m_list->clear();
        for (const FormListItem& item : m_items) m_list->addItem(ToQt(item.caption));
        for (const int i : InitialListSelection(m_items, m_multiple)) m_list->item(i)->setSelected(true);
    }
    // A list box always takes the default list width, whatever the record says.
    resize(m.defaultListWidth, height);
    m_list->setGeometry(0, 0, m.defaultListWidth, height);
    ApplyHint(m_list);
}

std::string TMyyListBox::GetValue() const {
    // A multi-selection list yields no value at all, even with exactly one item selected.
    if (m_multiple) return {};
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.size() != 1) return {};
    const int row = m_list->row(selected.front());
    // The row is checked against m_items, so a widget row without a parsed item gives an empty
    // value.
    return row >= 0 && row < static_cast<int>(m_items.size()) ? m_items[static_cast<std::size_t>(row)].value
                                                              : std::string();
}

// --- TMyyComboBox ----------------------------------------------------------------------------

TMyyComboBox::TMyyComboBox(TOVKoggetto& object, TOVKpage* page)
    : TMyyFormControl(object, page), m_combo(new QComboBox(this)) {
    setFocusPolicy(Qt::NoFocus);
    m_combo->setEditable(false);
    ApplyObject();
}

void TMyyComboBox::Restore() {
    if (!m_object) return;
    const FormMetrics& m = FormControlMetrics();
    const int chars = m_object->Record().U8(in::kWidthChars);
    // Unlike the edit box, a width of 0 characters falls back to the default list width rather
    // than to a single unit.
    const int width = chars == 0 ? m.defaultListWidth : m.characterUnit * chars;
    if (!Dynamic()) {
        m_items = ParseFormListItems(m_object->DataBytes());
        m_combo->clear();
        for (const FormListItem& item : m_items) m_combo->addItem(ToQt(item.caption));
        m_combo->setCurrentIndex(InitialComboSelection(m_items));
    }
    // The height is at least the edit height, but grows to the style's size hint where that is
    // taller.
    const int height = std::max(m.editHeight, m_combo->sizeHint().height());
    resize(width, height);
    m_combo->setGeometry(0, 0, width, height);
    ApplyHint(m_combo);
}

std::string TMyyComboBox::GetValue() const {
    const int i = m_combo->currentIndex();
    // An empty combo box has index -1, which gives an empty value.
    return i >= 0 && i < static_cast<int>(m_items.size()) ? m_items[static_cast<std::size_t>(i)].value
                                                          : std::string();
}

// This returns the caption the user sees, while GetValue returns the item's value.
std::string TMyyComboBox::GetShownText() const { return FromQt(m_combo->currentText()); }

} // namespace morvell
