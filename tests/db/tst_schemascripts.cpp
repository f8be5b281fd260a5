#include "TestEnv.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

// The two engines' schema scripts must describe the same database: a column added to one and forgotten in
// the other would only show on the other engine, in the field.
class TestSchemaScripts : public QObject
{
    Q_OBJECT
private slots:
    void sameTablesAndColumns();
};

// table -> its columns in order, and the order of the tables.
static QList<QPair<QString, QStringList>> tablesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString script = QString::fromUtf8(file.readAll());
    static const QRegularExpression table(QStringLiteral(R"(create table (\w+) \((.*?)\n\);)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QList<QPair<QString, QStringList>> tables;
    for (auto it = table.globalMatch(script); it.hasNext();) {
        const auto match = it.next();
        QStringList columns;
        for (const QString& line : match.captured(2).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString name = line.trimmed().section(QLatin1Char(' '), 0, 0);
            if (!name.isEmpty() && name != QLatin1String("primary") && name != QLatin1String("unique") &&
                name != QLatin1String("constraint") && name != QLatin1String("--"))
                columns << name;
        }
        tables.append({match.captured(1), columns});
    }
    return tables;
}

void TestSchemaScripts::sameTablesAndColumns()
{
    const auto sqlite = tablesOf(TestEnv::resourcesDir() + QStringLiteral("/vornik.sql"));
    const auto pg = tablesOf(TestEnv::resourcesDir() + QStringLiteral("/vornik.pg.sql"));
    QVERIFY(sqlite.size() >= 9);
    QCOMPARE(pg.size(), sqlite.size());
    for (int i = 0; i < sqlite.size(); ++i) {
        QCOMPARE(pg.at(i).first, sqlite.at(i).first);
        QCOMPARE(pg.at(i).second, sqlite.at(i).second);
    }
}

QTEST_GUILESS_MAIN(TestSchemaScripts)
#include "tst_schemascripts.moc"
