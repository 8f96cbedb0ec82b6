#pragma once
// The desktop's trash can (the freedesktop.org "home trash"): a file moved there can be put
// back from any file manager, so nothing the reader throws away is lost beyond recovery.

#include <string>

namespace morvell {

// The home trash: $XDG_DATA_HOME/Trash ($HOME/.local/share/Trash when the variable is unset
// or not an absolute path).
std::string HomeTrashFolder();

// Moves the regular file at `path` into the home trash: "files/<name>" beside
// "info/<name>.trashinfo" with its original absolute path and the deletion time. A name taken
// in the trash gets " 2", " 3" ... before its extension. True when the file was moved; false
// (and the file left where it was) when it is no regular file or cannot be renamed into the
// trash, for example because the trash lies on another file system.
bool MoveToTrash(const std::string& path);

} // namespace morvell
