/*
 * Holds undo and redo steps as pairs of a label and a backup. Adding a step marks the backup's
 * direction and copies its label. Clear destroys the backups of both lists.
 */
#include "pageview/TOVKUndoList.h"

namespace morvell {

void TOVKundoList::AddUndo(std::unique_ptr<TOVKbackup> backup) {
    if (!backup) return;
    // Example with depth 10: with 11 steps held, the oldest is dropped and the new one makes 11
    // again.
    if (static_cast<int>(m_undo.size()) > m_depth) m_undo.erase(m_undo.begin());
    std::string label = backup->Label();
    backup->SetDirection(TOVKbackup::kUndo);
    m_undo.emplace_back(std::move(label), std::move(backup));
}

void TOVKundoList::AddRedo(std::unique_ptr<TOVKbackup> backup) {
    if (!backup) return;
    std::string label = backup->Label();
    backup->SetDirection(TOVKbackup::kRedo);
    m_redo.emplace_back(std::move(label), std::move(backup));
}

void TOVKundoList::Clear() {
    m_undo.clear();
    m_redo.clear();
}

} // namespace morvell
