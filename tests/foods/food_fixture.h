#pragma once

// The test store with a few more foods than the shared fixture, chosen so that each
// search shows its rule: a short code that a name does not contain (大米, "DM"), a food
// whose name and short code both hold the same letters (AD钙奶), a protein of exactly 0,
// a riboflavin far above its thiamin, and a kind without foods.

#include "fixture_store.h"

#include "store/database.h"
#include "store/query.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace foodtest {

class FoodFixture {
public:
    FoodFixture();

    testsupport::FixtureStore store;
    std::unique_ptr<store::Database> db;

    int count(const QString& sql) const;
    int foodCount() const { return count(QStringLiteral("select count(*) from Foodnurti")); }
    // The names of the foods that a statement returns, in its order.
    QStringList names(const QString& sql) const;
    // One field of the food of this name, as the windows print it; empty when none.
    QString field(const QString& foodName, const QString& field) const;
};

} // namespace foodtest
