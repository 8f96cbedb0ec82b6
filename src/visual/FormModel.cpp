/*
 * Turns a page's embedded objects into form fields and submit requests, and keeps a windowless
 * copy of what each element holds. FormRange picks the objects from the form start before a button
 * up to the next form start after it. CollectFormFields asks each `inputStat` element for its
 * value through a callback and appends the button's own pair. SubmitRequest then reads the method
 * and action from that form start and hands the encoded data to BuildFormRequest. FormElementState
 * holds one element's text, checked flag and list selection, seeded from its record by Restore.
 * FormState keeps one such state per `inputStat` object and supplies the value callback.
 */
#include "visual/FormModel.h"

#include "objects/RecordLayout.h"
#include "objects/TOVKoggetto.h"
#include "text/TOVKparag.h"

#include <algorithm>

namespace morvell {

namespace {

// Any other flag text counts as selected, so "y", "0" and "no" all select the item.
bool Flagged(std::string_view flag) { return !(flag.empty() || flag == "n" || flag == "N"); }

std::string StoredValueOf(const TOVKoggetto& object) {
    return object.Record().Str(rec::input::kValue, rec::input::kValueCapacity);
}

std::string NameOf(const TOVKoggetto& object) {
    return object.Record().Str(rec::input::kName, rec::input::kNameCapacity);
}

} // namespace

// Example: "A\n1\ny\nB\n2\n" gives the single item (A, 1, selected). "B" and "2" are read, but no
// third line follows, so they never become an item; empty data gives no items.
std::vector<FormListItem> ParseFormListItems(std::string_view data) {
    std::vector<FormListItem> items;
    std::string_view lines[3];
    int line = 0;
    std::size_t start = 0;
    while (start <= data.size()) {
        const std::size_t end = data.find('\n', start);
        // Only lines ended by a line feed count; what follows the last one is cut off.
        if (end == std::string_view::npos) break;
        lines[line++] = data.substr(start, end - start);
        start = end + 1;
        // Every third line closes an item and starts the next one at `lines[0]`.
        if (line == 3) {
            items.push_back({std::string(lines[0]), std::string(lines[1]), Flagged(lines[2])});
            line = 0;
        }
    }
    return items;
}

// A single-selection box clears before each push, so only the last flagged index stays. Flags y,
// n, y give {2}, or {0, 2} when several may be selected.
std::vector<int> InitialListSelection(const std::vector<FormListItem>& items, bool multiple) {
    std::vector<int> selection;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].flagged) continue;
        if (!multiple) selection.clear();
        selection.push_back(static_cast<int>(i));
    }
    return selection;
}

// Unlike a list box, a combo box with no flagged item still shows item 0.
int InitialComboSelection(const std::vector<FormListItem>& items) {
    if (items.empty()) return -1;
    const std::vector<int> last = InitialListSelection(items, false);
    return last.empty() ? 0 : last.front();
}

// A lone CR, a lone LF and a CR LF pair each become one CR LF, so "a\rb\nc\r\nd" becomes
// "a\r\nb\r\nc\r\nd". The reserve leaves room for lone ends growing by one byte.
std::string CrLfText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out.append("\r\n");
            // Skipping the LF after a CR keeps a CR LF pair from turning into two line ends.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out.append("\r\n");
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Null paragraphs and embedded entries without an object are skipped, so every pointer returned is
// non-null.
std::vector<TOVKoggetto*> ObjectsInTextOrder(const ParagraphList& paragraphs) {
    std::vector<TOVKoggetto*> objects;
    for (const auto& paragraph : paragraphs) {
        if (!paragraph) continue;
        for (const EmbeddedObject& embedded : paragraph->Objects())
            if (embedded.object) objects.push_back(embedded.object);
    }
    return objects;
}

// For objects F1 e1 B e2 F2 e3, where F marks a form start, the range for B is F1 e1 B e2 F2.
// Fields after the button belong to its form as well. The closing form start is included, but it
// sends nothing because it is not an `inputStat`.
std::vector<TOVKoggetto*> FormRange(const std::vector<TOVKoggetto*>& objects, const TOVKoggetto* button) {
    const auto at = std::find(objects.begin(), objects.end(), button);
    if (at == objects.end()) return {};
    auto start = objects.end();
    // The search starts just before the button, so the button itself is never taken as the form
    // start.
    for (auto it = at; it != objects.begin();) {
        --it;
        if ((*it)->Kind() == TOggettiHel::inizioForm) {
            start = it;
            break;
        }
    }
    if (start == objects.end()) return {};
    auto end = std::find_if(at + 1, objects.end(),
                            [](const TOVKoggetto* o) { return o->Kind() == TOggettiHel::inizioForm; });
    if (end != objects.end()) ++end;
    return std::vector<TOVKoggetto*>(start, end);
}

// Objects of kind `inputDin` give nullopt here. Lists, combo boxes and the floating sub-kind 18
// count as Other.
std::optional<FormFieldKind> FormFieldKindOf(const TOVKoggetto& object) {
    if (object.Kind() != TOggettiHel::inputStat) return std::nullopt;
    const int sub = object.Record().U8(rec::kStatus);
    if (sub >= 10 && sub <= 14) return std::nullopt;
    if (sub == inputkind::kHidden) return FormFieldKind::Hidden;
    if (sub == inputkind::kRadio || sub == inputkind::kCheck) return FormFieldKind::Checked;
    return FormFieldKind::Other;
}

// Hidden fields always send their stored record value; `valueOf` is asked only for the other
// kinds. From SubmitRequest the button is a `bottoneCGI`, not an `inputStat`, so it is skipped
// inside `range` and appears once, at the end. The reserve counts that extra pair.
std::vector<FormField> CollectFormFields(const std::vector<TOVKoggetto*>& range, const TOVKoggetto& button,
                                         const FormValueOf& valueOf) {
    std::vector<FormField> fields;
    fields.reserve(range.size() + 1);
    for (const TOVKoggetto* object : range) {
        const std::optional<FormFieldKind> kind = FormFieldKindOf(*object);
        if (!kind) continue;
        FormField field{*kind, NameOf(*object), {}};
        field.value = *kind == FormFieldKind::Hidden ? StoredValueOf(*object) : valueOf(*object);
        fields.push_back(std::move(field));
    }
    fields.push_back({FormFieldKind::Button, NameOf(button), StoredValueOf(button)});
    return fields;
}

// A default FormRequest, whose method is None, comes back for any other button kind or action. The
// method byte is passed on unchecked; EncodeFormData and BuildFormRequest decide what unknown
// numbers do.
FormRequest SubmitRequest(const std::vector<TOVKoggetto*>& objects, const TOVKoggetto& button,
                          const FormValueOf& valueOf, std::string_view ebookPath) {
    const int action = button.Record().U8(rec::button::kAction);
    if (button.Kind() != TOggettiHel::bottoneCGI ||
        (action != buttonaction::kSubmit && action != buttonaction::kSubmitPicture))
        return {};
    const std::vector<TOVKoggetto*> range = FormRange(objects, &button);
    if (range.empty()) return {};
    const TOVKoggetto& start = *range.front();
    const int method = start.Record().U8(rec::kStatus);
    const std::string formAction = start.Record().Str(rec::form::kName, rec::form::kNameCapacity);
    const std::string data = EncodeFormData(method, CollectFormFields(range, button, valueOf));
    return BuildFormRequest(method, formAction, data, ebookPath);
}

// --- FormElementState --------------------------------------------------------------------------

FormElementState::FormElementState(const TOVKoggetto& object)
    : m_object(object), m_subKind(object.Record().U8(rec::kStatus)),
      m_dynamic(object.Kind() == TOggettiHel::inputDin), m_storedValue(StoredValueOf(object)) {
    // Dynamic elements get no items, so TakesChoice is false for them and Set never selects in
    // them.
    const bool list = !m_dynamic && (m_subKind == inputkind::kList || m_subKind == inputkind::kCombo);
    if (list) m_items = ParseFormListItems(object.DataBytes());
    m_multiple = m_subKind == inputkind::kList && object.Record().U8(rec::input::kMultiSelect) != 0;
    // Restore reads `m_items` and `m_multiple`, so it has to run after both are set.
    Restore();
}

// Covers sub-kinds 1 to 4: edit, password, the third edit kind and memo.
bool FormElementState::TakesText() const {
    return (m_subKind >= inputkind::kEdit && m_subKind <= inputkind::kMemo);
}

// Dynamic elements are left untouched. An edit box takes its stored value only when the
// initial-value byte is exactly 1, and a memo takes its data block whenever that byte is nonzero.
// Any other byte leaves the current text as it is.
void FormElementState::Restore() {
    if (m_dynamic) return;
    const OVKRecord& r = m_object.Record();
    switch (m_subKind) {
    case inputkind::kEdit:
    case inputkind::kPassword:
    case inputkind::kEditLast:
        if (r.U8(rec::input::kInitialValue) == 1) m_text = m_storedValue;
        break;
    case inputkind::kMemo:
        if (r.U8(rec::input::kInitialValue) != 0) m_text = CrLfText(m_object.DataBytes());
        break;
    case inputkind::kRadio:
    case inputkind::kCheck:
        m_checked = r.U8(rec::input::kChecked) != 0;
        break;
    case inputkind::kList:
        m_selection = InitialListSelection(m_items, m_multiple);
        break;
    case inputkind::kCombo: {
        const int at = InitialComboSelection(m_items);
        m_selection = at < 0 ? std::vector<int>{} : std::vector<int>{at};
        break;
    }
    default:
        break;
    }
}

// List and combo selections survive a clear; only text and ticks are dropped.
void FormElementState::Clear() {
    if (TakesText()) m_text.clear();
    if (Checkable()) m_checked = false;
}

// A multi-select list, or a single list with no item selected, sends an empty value. A single list
// with exactly one selected item falls through to the combo path and sends that item's value.
std::string FormElementState::Value() const {
    switch (m_subKind) {
    case inputkind::kEdit:
    case inputkind::kPassword:
    case inputkind::kEditLast:
    case inputkind::kMemo:
        return m_text;
    case inputkind::kRadio:
    case inputkind::kCheck:
        return m_checked ? m_storedValue : std::string();
    case inputkind::kList:
        if (m_multiple || m_selection.size() != 1) return {};
        [[fallthrough]];
    case inputkind::kCombo:
        return m_selection.empty() ? std::string()
                                   : m_items[static_cast<std::size_t>(m_selection.front())].value;
    default:
        return {};
    }
}

// All item values are tried before any caption. So with items (A, "1") and ("1", "2"), Choose("1")
// picks item 0 by its value. Only the first match is taken; a single-select box replaces its
// selection, and a multi-select box adds the index once.
bool FormElementState::Choose(std::string_view valueOrCaption) {
    auto pick = [&](auto field) -> bool {
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i].*field != valueOrCaption) continue;
            const int index = static_cast<int>(i);
            if (!m_multiple) m_selection.clear();
            if (std::find(m_selection.begin(), m_selection.end(), index) == m_selection.end())
                m_selection.push_back(index);
            return true;
        }
        return false;
    };
    return pick(&FormListItem::value) || pick(&FormListItem::caption);
}

// --- FormState ---------------------------------------------------------------------------------

FormState::FormState(std::vector<TOVKoggetto*> objects) : m_objects(std::move(objects)) {
    // States are kept only for `inputStat` objects and refer to them, so the objects have to
    // outlive this FormState.
    for (const TOVKoggetto* object : m_objects)
        if (object->Kind() == TOggettiHel::inputStat) m_states.emplace(object, FormElementState(*object));
}

// Every element with that name is visited, in pointer order. A text element takes any value, while
// a choice element takes it only when an item matches.
bool FormState::Set(std::string_view name, std::string_view value) {
    bool taken = false;
    for (auto& [object, state] : m_states) {
        if (NameOf(*object) != name) continue;
        if (state.TakesText()) {
            state.SetText(std::string(value));
            taken = true;
        } else if (state.TakesChoice()) {
            // Choose is called before `taken` is tested, so later boxes still get the value after
            // an earlier one took it.
            taken = state.Choose(value) || taken;
        }
    }
    return taken;
}

bool FormState::Check(std::string_view name, std::string_view value) {
    bool taken = false;
    for (auto& [object, state] : m_states) {
        if (!state.Checkable() || NameOf(*object) != name || state.StoredValue() != value) continue;
        // Boxes are not grouped: checking one leaves the others as they are.
        state.SetChecked(true);
        taken = true;
    }
    return taken;
}

// Reset and clear act only on the button's own form range; a button with no form start changes
// nothing. Every other action goes to SubmitRequest, which returns an empty request unless the
// button submits.
FormRequest FormState::Click(const TOVKoggetto& button, std::string_view ebookPath) {
    const int action = button.Record().U8(rec::button::kAction);
    if (action == buttonaction::kReset || action == buttonaction::kClear) {
        for (TOVKoggetto* object : FormRange(m_objects, &button))
            if (FormElementState* state = StateOf(*object)) {
                if (action == buttonaction::kReset)
                    state->Restore();
                else
                    state->Clear();
            }
        return {};
    }
    return SubmitRequest(
        m_objects, button, [this](const TOVKoggetto& o) { return ValueOf(o); }, ebookPath);
}

// Objects without a state, which is anything but `inputStat`, send an empty value.
std::string FormState::ValueOf(const TOVKoggetto& object) const {
    const auto it = m_states.find(&object);
    return it == m_states.end() ? std::string() : it->second.Value();
}

FormElementState* FormState::StateOf(const TOVKoggetto& object) {
    const auto it = m_states.find(&object);
    return it == m_states.end() ? nullptr : &it->second;
}

} // namespace morvell
