// Where the library lives: libpq URIs, file paths, the default file, and which of --library,
// TARNIK_LIBRARY and the window's setting wins.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>

#include "sites/library_error.h"
#include "sites/library_location.h"
#include "sites/site_library.h"

namespace tarnik::sites {
namespace {

using Engine = LibraryLocation::Engine;

TEST(Location, PostgresqlUrisGiveTheServerTheUserAndTheDatabase)
{
    const struct {
        const char* text;
        QString host;
        int port;
        QString user;
        QString database;
        QString options;
        QString display;
    } cases[] = {
        {"postgresql://tarnik@/obiekty?host=/run/postgresql", "/run/postgresql", -1, "tarnik",
         "obiekty", "", "postgresql://tarnik@/obiekty?host=/run/postgresql"},
        {"postgres://jan@serwer.lan:5433/firma", "serwer.lan", 5433, "jan", "firma", "",
         "postgresql://jan@serwer.lan:5433/firma"},
        {"postgresql://j%C3%B3zef@%2Ftmp%2Fgniazdo/baza%20obiekt%C3%B3w", "/tmp/gniazdo", -1,
         "józef", "baza obiektów", "", "postgresql://józef@/baza obiektów?host=/tmp/gniazdo"},
        {"postgresql://[::1]:6000/db", "::1", 6000, "", "db", "", "postgresql://[::1]:6000/db"},
        {"POSTGRESQL:///db?host=/tmp/x&port=7000&user=ola&sslmode=disable&application_name=a%20b",
         "/tmp/x", 7000, "ola", "db", "sslmode=disable;application_name='a b'",
         "postgresql://ola@:7000/db?host=/tmp/x"},
        {"postgresql://", "", -1, "", "", "", "postgresql:///"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const LibraryLocation l = parseLibraryLocation(QString::fromUtf8(c.text));
        EXPECT_EQ(l.engine, Engine::PostgreSQL);
        EXPECT_EQ(l.host, c.host);
        EXPECT_EQ(l.port, c.port);
        EXPECT_EQ(l.user, c.user);
        EXPECT_EQ(l.database, c.database);
        EXPECT_EQ(l.options, c.options);
        EXPECT_EQ(l.display(), c.display);
    }
}

TEST(Location, PasswordsAndBrokenUrisAreRefused)
{
    const struct {
        const char* text;
        const char* said;
    } cases[] = {
        {"postgresql://jan:tajne@serwer/firma", "~/.pgpass"},
        {"postgresql://jan:@serwer/firma", "~/.pgpass"},
        {"postgresql://jan@serwer/firma?password=tajne", "~/.pgpass"},
        {"postgresql://serwer:99999/firma", "portu"},
        {"postgresql://serwer:54x/firma", "portu"},
        {"postgresql://[::1/firma", "]"},
        {"postgresql://serwer/firma?sslmode", "NAZWA=WARTOŚĆ"},
        {"", "nie podano"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parseLibraryLocation(QString::fromUtf8(c.text));
            ADD_FAILURE() << "accepted";
        } catch (const LibraryError& e) {
            EXPECT_EQ(e.kind(), LibraryError::Kind::BadLocation);
            const std::string message = e.what();
            EXPECT_NE(message.find(c.said), std::string::npos) << message;
            EXPECT_EQ(message.find("tajne"), std::string::npos) << message;
        }
    }
}

TEST(Location, AnythingElseIsAFileMadeAbsolute)
{
    for (const QString& text : {QStringLiteral("obiekty.sqlite"), QStringLiteral("/tmp/a b.db"),
                                QStringLiteral("../postgresql:/x")}) {
        const LibraryLocation l = parseLibraryLocation(text);
        EXPECT_EQ(l.engine, Engine::SQLite);
        EXPECT_EQ(l.path, QDir::cleanPath(QDir::current().absoluteFilePath(text)));
        EXPECT_EQ(l.display(), l.path);
    }
}

TEST(Location, AServerThatDoesNotAnswerIsUnreachableWithWhatToCheck)
{
    QTemporaryDir noServer;  // a socket folder where no server listens
    try {
        SiteLibrary library(parseLibraryLocation(
            QStringLiteral("postgresql://tarnik@/obiekty?host=") + noServer.path()));
        FAIL() << "connected";
    } catch (const LibraryError& e) {
        EXPECT_EQ(e.kind(), LibraryError::Kind::Unreachable);
        const std::string message = e.what();
        for (const char* said : {"serwer PostgreSQL działa", "~/.pgpass", "?host="})
            EXPECT_NE(message.find(said), std::string::npos) << message;
    }
}

class Environment : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"XDG_DATA_HOME", "HOME", kLibraryVariable})
            saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                                      : std::nullopt);
        qputenv("HOME", "/home/instalator");
        qunsetenv(kLibraryVariable);
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved_)
            value ? qputenv(name, *value) : qunsetenv(name);
    }

private:
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

TEST_F(Environment, TheDefaultFileIsInTheUsersDataFolder)
{
    const struct {
        std::optional<const char*> dataHome;
        QString path;
    } cases[] = {
        {"/dane", "/dane/Tarnik/obiekty.sqlite"},
        {"", "/home/instalator/.local/share/Tarnik/obiekty.sqlite"},
        {std::nullopt, "/home/instalator/.local/share/Tarnik/obiekty.sqlite"},
        {"wzgledny", "/home/instalator/.local/share/Tarnik/obiekty.sqlite"},
    };
    for (const auto& c : cases) {
        c.dataHome ? qputenv("XDG_DATA_HOME", *c.dataHome) : qunsetenv("XDG_DATA_HOME");
        EXPECT_EQ(defaultLibraryPath(), c.path) << c.dataHome.value_or("(unset)");
    }
}

TEST_F(Environment, GivenThenVariableThenSettingThenDefault)
{
    qputenv("XDG_DATA_HOME", "/dane");
    const QString given = QStringLiteral("/z/opcji.sqlite");
    const QString setting = QStringLiteral("postgresql://ola@serwer/firma");
    EXPECT_EQ(chooseLibraryLocation(std::nullopt).path, "/dane/Tarnik/obiekty.sqlite");
    EXPECT_EQ(chooseLibraryLocation(std::nullopt, setting).host, "serwer");
    qputenv(kLibraryVariable, "/ze/zmiennej.sqlite");
    EXPECT_EQ(chooseLibraryLocation(std::nullopt, setting).path, "/ze/zmiennej.sqlite");
    EXPECT_EQ(chooseLibraryLocation(given, setting).path, given);
    qputenv(kLibraryVariable, "");
    EXPECT_EQ(chooseLibraryLocation(std::nullopt, setting).host, "serwer");
}

}  // namespace
}  // namespace tarnik::sites
