#pragma once

// Drives windows the way a careless or hostile user would: random text (very long,
// control characters, lone surrogates, quotes, wildcards, absurd numbers) typed or pasted
// into every edit and box, every button clicked, rows picked, questions answered at
// random, child windows driven in turn. After each step it checks that an input the
// window refused (a warning or error box) left the store as it was.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <random>

namespace store {
class Database;
}

namespace reliability {

struct FuzzReport {
    int steps = 0;
    int boxes = 0;     // message boxes shown
    int refusals = 0;  // boxes telling of a refused input or a failure
    int questions = 0; // answered at random
    int children = 0;  // child windows driven
    int reopened = 0;  // the window closed itself and was made again
    QStringList violations;
};

class WindowFuzzer {
public:
    WindowFuzzer(store::Database& db, quint64 seed);

    // Makes the window with `make`, shows it and drives it for `steps` steps, making it
    // anew whenever it closes itself.
    void fuzz(const std::function<QWidget*()>& make, int steps);

    const FuzzReport& report() const { return report_; }
    QString randomText();

private:
    void step(QWidget* window, int depth);
    void driveChild(QWidget* child, int depth);
    QByteArray storeDigest();
    QByteArray readStoreDigest();
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }

    store::Database& db_;
    std::mt19937_64 rng_;
    FuzzReport report_;
    int depth_ = 0;
    QByteArray* before_ = nullptr; // the digest the running step compares with
};

} // namespace reliability
