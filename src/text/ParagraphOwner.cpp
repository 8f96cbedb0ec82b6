/*
 * Gives the default handling of embedded objects through each object's current Visual control, and
 * the vertical alignment an object gives its line.
 */
#include "text/ParagraphOwner.h"

#include "objects/RecordLayout.h"
#include "objects/TOVKoggetto.h"

namespace morvell {

VisualSize ParagraphOwner::ObjectSize(TOVKoggetto& object, int availableWidth) {
    Visual* control = object.CurrentVisual();
    if (!control) return {0, 0};
    // A control hidden in this box's mode is not offered a width; it still takes a height of 10.
    if (control->HiddenInMode(ReadOnly())) return {0, 10};
    VisualSize size = control->SetAvailableWidth(availableWidth);
    const TOggettiHel kind = object.Kind();
    if (kind == TOggettiHel::inputStat || kind == TOggettiHel::inputDin || kind == TOggettiHel::bottoneCGI)
        size.height += 2;
    return size;
}

void ParagraphOwner::HideObject(TOVKoggetto& object) {
    if (Visual* control = object.CurrentVisual()) control->Hide();
    // Sets the mark that PlaceObject clears, which it does even for an object without a control.
    object.SetWaitingToBePlaced(true);
}

void ParagraphOwner::PlaceObject(TOVKoggetto& object, int x, int y, bool selected) {
    if (Visual* control = object.CurrentVisual()) {
        control->Place(x, y);
        control->Show();
        control->SetHighlighted(selected);
    }
    object.SetWaitingToBePlaced(false);
}

bool ParagraphOwner::ReadTableCells(TOVKoggetto& table, TextStream& stream) {
    Visual* control = table.CurrentVisual();
    return control && control->ReadCells(stream, *this);
}

bool ParagraphOwner::WriteTableCells(const TOVKoggetto& table, std::string& out) {
    const Visual* control = table.CurrentVisual();
    return control && control->WriteCells(out);
}

// A short object gives 5, which stands on the baseline. A picture gives its record's placement
// byte, so it may hang (3), be centred (4) or stand. Every other kind is centred.
int ObjectAlignment(const TOVKoggetto& object) {
    switch (object.Kind()) {
    case TOggettiHel::shortObj:
        return 5;
    case TOggettiHel::immagineNew:
        return object.Record().U8(rec::picture::kPlacement);
    default:
        return 4;
    }
}

} // namespace morvell
