#include "dbtool/creation/runner.h"

namespace tarvex::dbtool {

CreationRunner::CreationRunner(CreationObserver& observer)
    : m_observer(observer)
{
}

CreationResult CreationRunner::run(const CreationOptions& options)
{
    Q_UNUSED(options);
    CreationResult r;
    if (m_running) {
        r.refusedReentry = true;
        return r;
    }
    m_observer.status(QString());
    return r;
}

QString successText()
{
    return QStringLiteral("¡La base de datos se ha creado con exito!\n\nIngrese a Tarvex 3");
}

QString failureText(const QStringList& failedSteps)
{
    QString text = QStringLiteral("¡Hubo errores al crear base de datos!, consulte la bitacora.");
    if (!failedSteps.isEmpty())
        text += QStringLiteral("\nPasos con error: ") + failedSteps.join(QStringLiteral(", "));
    return text;
}

} // namespace tarvex::dbtool
