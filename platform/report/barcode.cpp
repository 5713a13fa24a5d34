/*
 * Has Zint encode a text as Code 128 and turns the resulting vector rectangles into fractions of
 * the symbol's size; on failure the bar list is left empty.
 */
#include "platform/report/barcode.h"

#include <zint.h>

namespace tarvex::report {

bool code128Bars(const QString& text, QVector<QRectF>* bars, QString* error)
{
    bars->clear();
    if (text.isEmpty()) {
        if (error)
            *error = QStringLiteral("código de barras vacío");
        return false;
    }
    zint_symbol* s = ZBarcode_Create();
    if (!s) {
        if (error)
            *error = QStringLiteral("sin memoria para el código de barras");
        return false;
    }
    s->symbology = BARCODE_CODE128;
    s->show_hrt = 0;
    s->input_mode = UNICODE_MODE;
    const QByteArray data = text.toUtf8();
    int rc = ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
    // Codes below ZINT_ERROR are warnings and still leave a usable symbol.
    if (rc < ZINT_ERROR)
        rc = ZBarcode_Buffer_Vector(s, 0);
    bool ok = rc < ZINT_ERROR && s->vector && s->vector->width > 0 && s->vector->height > 0;
    if (ok) {
        // The size was checked above to be positive, so the divisions hold: in a symbol 200 wide,
        // x 50 becomes 0.25.
        const double w = s->vector->width, h = s->vector->height;
        for (const zint_vector_rect* r = s->vector->rectangles; r; r = r->next)
            bars->append(QRectF(r->x / w, r->y / h, r->width / w, r->height / h));
    } else if (error) {
        *error = QStringLiteral("no se pudo codificar \"%1\" en Code 128: %2").arg(text, QString::fromLatin1(s->errtxt));
    }
    // Frees the rectangles and errtxt too, so it comes after both were read.
    ZBarcode_Delete(s);
    return ok;
}

} // namespace tarvex::report
