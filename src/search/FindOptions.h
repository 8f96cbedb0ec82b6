#pragma once
// The search window's options as the options store keeps them (section "finds"): the two
// check boxes, and the values of the replace page the reader never shows, kept so that a
// store shared with the authoring product keeps them too.

#include "search/TQzSearchTypes.h"

namespace morvell {

struct FindOptions {
    bool wholeWord = false;
    bool ignoreCaps = true;
    int startFrom = 0;
    bool conf1 = false;
    bool confAll = false;

    TQzSearchTypes Types() const { return TQzSearchTypes::FromChecks(wholeWord, ignoreCaps); }

    // Reads the stored values over these: "1" checks, "0" clears, anything else leaves a box
    // as it is; a "startFrom" that is not a number is ignored.
    void Load();
    // Writes every value, the boxes as "1" or "0".
    void Save() const;
};

} // namespace morvell
