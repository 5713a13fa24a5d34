#pragma once
// The one "no photo" picture every window shows where an employee's photo
// goes and there is none: a grey silhouette with "Sin Foto" under it.
#include <QPixmap>
#include <QSize>

namespace tarvex::ui {

QPixmap sinFoto(const QSize& size);

} // namespace tarvex::ui
