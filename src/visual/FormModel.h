#pragma once
// The rules of a page's form that need no window: which elements belong to a button's form,
// the stored initial state of each element (item lists, selections, checked flags), what each
// element sends, and the request a button makes. The form controls apply these rules to their
// widgets; the command-line tool and the tests apply them to a FormState of their own.

#include "visual/FormEncoder.h"
#include "text/ParagraphStream.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvell {

class TOVKoggetto;

// Sub-kinds of an `inputStat`.
namespace inputkind {
inline constexpr int kEdit = 1;
inline constexpr int kPassword = 2;
inline constexpr int kEditLast = 3;
inline constexpr int kMemo = 4;
inline constexpr int kHidden = 5;
inline constexpr int kRadio = 6;
inline constexpr int kCheck = 7;
inline constexpr int kList = 8;
inline constexpr int kCombo = 9;
inline constexpr int kFloating = 18;
} // namespace inputkind

// Actions of a form button.
namespace buttonaction {
inline constexpr int kSubmit = 1;
inline constexpr int kSubmitPicture = 2;
inline constexpr int kReset = 3;
inline constexpr int kClear = 4;
} // namespace buttonaction

// The metrics form controls are sized with. The reader measures the character unit from the
// letter "h" of its window font; the rest are the heights and width of a plain edit and list.
struct FormMetrics {
    int characterUnit = 7;
    int editHeight = 21;
    int listItemHeight = 13;
    int defaultListWidth = 145;
};

struct FormListItem {
    std::string caption;
    std::string value;
    bool flagged = false;
};

// The items of a list or combo box's data block: three lines per item (caption, value, selected
// flag), each ended by a line feed; "n", "N" or an empty flag means not selected. A last item
// whose flag line has no line feed is left out.
std::vector<FormListItem> ParseFormListItems(std::string_view data);
// The items a list box starts with selected: every flagged one when several may be, else the
// last flagged one (none when none is).
std::vector<int> InitialListSelection(const std::vector<FormListItem>& items, bool multiple);
// The item a combo box starts with: the last flagged one, else the first; -1 without items.
int InitialComboSelection(const std::vector<FormListItem>& items);
// Multi-line text as a form sends it: every line end made CR LF.
std::string CrLfText(std::string_view text);

// Every embedded object of the paragraphs, in text order, of every kind.
std::vector<TOVKoggetto*> ObjectsInTextOrder(const ParagraphList& paragraphs);

// The objects of the button's form, in text order: from the nearest form start before the
// button up to the next form start after it (or the last object), both included. Empty when
// no form start comes before the button or the button is not among `objects`.
std::vector<TOVKoggetto*> FormRange(const std::vector<TOVKoggetto*>& objects, const TOVKoggetto* button);

// How an object takes part in its form's data; nullopt for objects that send nothing
// (everything but `inputStat` elements, and the old marker sub-kinds 10 to 14).
std::optional<FormFieldKind> FormFieldKindOf(const TOVKoggetto& object);

// What an element's control answers as its value.
using FormValueOf = std::function<std::string(const TOVKoggetto&)>;

// The fields of a form in order, the submit button's own pair last.
std::vector<FormField> CollectFormFields(const std::vector<TOVKoggetto*>& range, const TOVKoggetto& button,
                                         const FormValueOf& valueOf);

// The request `button` makes among the page's `objects`: nothing for a button that does not
// submit or has no form.
FormRequest SubmitRequest(const std::vector<TOVKoggetto*>& objects, const TOVKoggetto& button,
                          const FormValueOf& valueOf, std::string_view ebookPath);

// The state of one element without a control: what the user typed, chose or ticked.
class FormElementState {
public:
    explicit FormElementState(const TOVKoggetto& object);

    // Back to the stored initial state where the record has one (an edit box without an
    // initial value keeps its text).
    void Restore();
    void Clear();
    std::string Value() const;

    int SubKind() const { return m_subKind; }
    bool TakesText() const;
    bool TakesChoice() const { return !m_items.empty(); }
    bool Checkable() const { return m_subKind == inputkind::kRadio || m_subKind == inputkind::kCheck; }
    // The element's own value (offset 97): what a checked box sends.
    const std::string& StoredValue() const { return m_storedValue; }

    void SetText(std::string text) { m_text = std::move(text); }
    // Selects the item with that value (or, failing that, that caption); false without one.
    bool Choose(std::string_view valueOrCaption);
    void SetChecked(bool checked) { m_checked = checked; }
    bool Checked() const { return m_checked; }
    const std::string& Text() const { return m_text; }
    const std::vector<int>& Selection() const { return m_selection; }

private:
    const TOVKoggetto& m_object;
    int m_subKind = 0;
    bool m_dynamic = false;
    std::string m_storedValue;
    std::string m_text;
    std::vector<FormListItem> m_items;
    std::vector<int> m_selection;
    bool m_multiple = false;
    bool m_checked = false;
};

// The elements of a page without controls, each in its stored initial state: what the
// command-line tool fills in and submits.
class FormState {
public:
    explicit FormState(std::vector<TOVKoggetto*> objects);

    const std::vector<TOVKoggetto*>& Objects() const { return m_objects; }
    // Gives every element named `name` (offset 17, exact) that takes text that text, and
    // selects the item `value` in every list and combo box of that name; false when no element
    // took it.
    bool Set(std::string_view name, std::string_view value);
    // Checks the radio buttons and check boxes named `name` whose own value is `value`; false
    // when there is none.
    bool Check(std::string_view name, std::string_view value);
    // What a click of `button` does to the elements: reset and clear change them here.
    FormRequest Click(const TOVKoggetto& button, std::string_view ebookPath);
    std::string ValueOf(const TOVKoggetto& object) const;
    FormElementState* StateOf(const TOVKoggetto& object);

private:
    std::vector<TOVKoggetto*> m_objects;
    std::map<const TOVKoggetto*, FormElementState> m_states;
};

} // namespace morvell
