#pragma once
// Links that hand a file to another program: "run:" and "runm:" open a file with its
// associated program, "save:" offers a copy of a file, "prog:" and "dump:" start a program
// named in the options store (or open a data file) with a temporary file of data. Nothing is
// ever run through a shell: programs get an argument vector, files go to xdg-open.

#include "shell/LinkText.h"

#include <functional>
#include <string>

class QWidget;

namespace morvell {

class TOVKoggetto;
class TOVKset;

struct RunLinkContext {
    TOVKset* document = nullptr;     // the open ebook (its folder, its temporary files)
    TOVKoggetto* link = nullptr;     // the link object, whose data a "prog:" link hands over
    std::string programFolder;       // the folder of relative paths when no ebook is open
    std::function<std::string()> currentText; // "dump:": the text of the current text box
    QWidget* parent = nullptr;       // owner of the save dialog
    // The save dialog; tests answer it. Returns the chosen name, empty when cancelled.
    std::function<std::string(const std::string& suggested)> chooseSaveName;
    // Starts `program` with one argument; false when it cannot be started. Tests record it.
    std::function<bool(const std::string& program, const std::string& argument)> startProgram;
};

// Follows a Run, RunM, Save, Prog or Dump link; other kinds are ignored.
void FollowRunLink(const LinkText& link, const RunLinkContext& context);

} // namespace morvell
