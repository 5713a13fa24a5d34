#pragma once
// The colour dialog's galleries: six built-in colour sets, numbered 0 to 5,
// and how the forward and back buttons step between them.
#include <QList>
#include <QtGlobal>

namespace tarvex::dialogs {

inline constexpr int kColorSets = 6;

// The colours of set `set` as 0xRRGGBB; empty outside 0 to 5.
QList<quint32> colorSet(int set);

// Forward: 0 -> 1 ... 5 -> 0. Back: 0 -> 5, 5 -> 4 ... 1 -> 0. A set outside
// 0 to 5 stays as it is.
int nextColorSet(int set);
int previousColorSet(int set);

} // namespace tarvex::dialogs
