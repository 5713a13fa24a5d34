#pragma once
// The employee's ID card (report key -1): the card's one-row dataset
// "frxDBDataset" and the report variables its template reads.
#include "platform/report/data.h"

#include <QByteArray>
#include <QString>

namespace tarvex::db {
class Session;
}

namespace tarvex::employees {

inline constexpr int kReporteCredencial = -1;
inline const QString kRecursoCredencial = QStringLiteral(":/reports/credencial.fr3");
inline const QString kTituloCredencial = QStringLiteral("Credencial");

// Reads the card row of the employee into *datos (dataset "frxDBDataset").
// Answers the rows read (0 or 1), or -1 with *error when the query failed.
int TraeCredencial(db::Session& session, int AClaveEmpleado, report::Dataset* datos, QString* error);

// The card's data: the dataset, "Empresa", "Version" and the built-in logo
// picture "Logo" (PNG bytes).
report::ReportData datosCredencial(const report::Dataset& credencial, const QString& empresa,
                                   const QString& version);

QByteArray logoCredencial();

} // namespace tarvex::employees
