#pragma once
#include <QList>
#include <QString>

namespace tarvex {
class TextLog;
}

namespace tarvex::core {

// One row of the local company list "Empresas.db". `password` holds the
// stored (enciphered) text; `server` names the embedded engine by its name
// (db::storedServer), also for a row stored with a blank server.
struct EmpresaRow {
    int id = 0;
    QString empresa;
    QString server;
    QString db;
    QString userName;
    QString password;
};

// The company list: a SQLite file beside the program, installed with it and
// never created by the program. Reads go into memory; each write runs in
// its own transaction and is rolled back and logged on error.
class CompanyList {
public:
    CompanyList(const TextLog& log, QString keyText);
    ~CompanyList();
    CompanyList(const CompanyList&) = delete;
    CompanyList& operator=(const CompanyList&) = delete;

    // True when Qt's SQLite driver is there.
    static bool driverAvailable();
    // Opens an existing file and loads the rows (OpenData). A missing file
    // is not created: false.
    bool open(const QString& file);
    bool isOpen() const;
    // Reads every row ordered by ID into memory.
    bool OpenData();
    const QList<EmpresaRow>& rows() const { return m_rows; }

    // Highest ID plus one (1 for an empty list); -1 on error.
    int MaxID();
    // `clearPassword` is trimmed and enciphered before it is stored. The new
    // or changed row (as stored) is answered through `stored`.
    bool InsertEmpresa(const QString& empresa, const QString& server, const QString& dbPath, const QString& userName,
                       const QString& clearPassword, EmpresaRow* stored = nullptr);
    bool UpdateEmpresa(int id, const QString& empresa, const QString& server, const QString& dbPath,
                       const QString& userName, const QString& clearPassword, EmpresaRow* stored = nullptr);
    bool DeleteEmpresa(int id);

    // The clear password of a stored one (empty when it does not decipher).
    QString descifra(const QString& stored) const;

private:
    bool write(const QString& sql, const QVariantList& values, const QString& dbErrorWhat);

    const TextLog& m_log;
    QString m_key;
    QString m_name;
    QList<EmpresaRow> m_rows;
};

} // namespace tarvex::core
