// An open of a saved result killed halfway, settled by the next start while
// the splash is on screen and answers: at every step of the settling the
// window's thread runs what is posted to it, and once the pallets have been
// compared the splash's bar has moved. The data, the files and the message
// are those the settling has always left.
#include "openrecoveryfixture.h"

#include "services/filesteps.h"
#include "startup/fsplash.h"
#include "support/patience.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QSet>
#include <QThread>

#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace {

// Whether the window's thread, asked from a step of the settling while the
// step waits, finds `holds` true before long; asked again until it does.
// Never when the step runs on the window's thread itself, which cannot
// answer before the step is over.
bool windowFinds(const std::function<bool()>& holds) {
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        return false;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kPatienceMs) {
        const auto seen = std::make_shared<std::promise<bool>>();
        std::future<bool> found = seen->get_future();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [seen, holds] { seen->set_value(holds()); },
            Qt::QueuedConnection);
        if (found.wait_for(std::chrono::milliseconds(kPatienceMs - waited.elapsed())) !=
            std::future_status::ready)
            return false;
        if (found.get())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool splashShown() {
    return fSplash::Current() != nullptr && fSplash::Current()->isVisible();
}

// The steps of the settling of an open that touch its files.
const QSet<QString> kSettlingSteps = {
    "read pallets",     "compact chosen file", "check chosen file", "read chosen file",
    "merge containers", "replace pallets",     "copy pallets"};

TEST_F(OpenRecovery, AKilledOpenIsSettledWhileTheSplashAnswers) {
    const QString completed = QStringLiteral("Apertura dell'ottimizzazione completata");
    const struct {
        const char* name;
        const char* killAt;
        std::function<void()> change; // after the kill, before the start
        QStringList state;
        QString instruction;
        const char* says;
    } cases[] = {
        {"killed while the pallets are copied",
         "copy pallets",
         {},
         kNewState,
         completed,
         "completata all'avvio"},
        {"killed once the pallets were in",
         "remove backup",
         {},
         kNewState,
         completed,
         "erano già stati sostituiti"},
        {"the pallets in stock the result's, in another order", "remove backup",
         [&] {
             exec(data(), "UPDATE MG02_BOXES SET MG02_ID = MG02_ID + 100 WHERE MG02_CODE = "
                          "'SAV-1'");
         },
         kNewState, completed, "erano già stati sostituiti"},
        {"a pallet of the chosen file changed since", "copy pallets",
         [&] {
             exec(chosen, "UPDATE MG02_BOXES SET MG02_LASTHEIGHT = 1500 WHERE MG02_CODE = "
                          "'SAV-1'");
         },
         kOldState, QStringLiteral("Apertura dell'ottimizzazione annullata"),
         "non contiene il risultato"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useFolders(m_root.path() + "/beside" + QString::number(index++));
        prepare(1);
        bool killed = false;
        runOpen(1, c.killAt, &killed);
        ASSERT_TRUE(killed);
        if (c.change)
            c.change();

        QStringList steps;
        QStringList unanswered;
        bool barMoved = false;
        FileSteps::setProbe([&](const QString& step) {
            if (!kSettlingSteps.contains(step))
                return;
            steps << step;
            if (!windowFinds(splashShown))
                unanswered << step;
            // Past the comparison of the pallets in stock with the result's.
            if (step == QLatin1String("compact chosen file"))
                barMoved = windowFinds(
                    [] { return splashShown() && fSplash::Current()->PRG->value() > 0; });
        });
        DialogRecorder recorder;
        const bool started = bMain::Main();
        FileSteps::setProbe({});
        closeProgram();
        ASSERT_TRUE(started);

        EXPECT_TRUE(steps.contains("read pallets")) << steps.join(',').toStdString();
        EXPECT_TRUE(unanswered.isEmpty()) << "still at " << unanswered.join(',').toStdString();
        EXPECT_TRUE(barMoved);
        EXPECT_EQ(state(), c.state);
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
        ASSERT_EQ(recorder.shown.size(), 1);
        EXPECT_EQ(recorder.shown[0].mainInstruction, c.instruction);
        EXPECT_TRUE(recorder.shown[0].content.contains('"' + chosen + '"') &&
                    recorder.shown[0].content.contains(QString::fromUtf8(c.says)))
            << recorder.shown[0].content.toStdString();
    }
}

} // namespace
