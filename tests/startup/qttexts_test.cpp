// Qt's own dialogs speak Italian once the program installed Qt's texts.
#include "startup/qttexts.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

QString tr(const char* context, const char* text) {
    return QCoreApplication::translate(context, text);
}

TEST(QtTexts, StandardButtonsAndTheFileDialogSpeakItalian) {
    QCoreApplication& app = *QCoreApplication::instance();
    ASSERT_EQ(tr("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    ASSERT_TRUE(QtTexts::installItalian(app));
    const struct {
        const char* context;
        const char* text;
        const char* italian;
    } cases[] = {
        {"QPlatformTheme", "Cancel", "Annulla"},
        {"QPlatformTheme", "Save", "Salva"},
        {"QFileDialog", "Look in:", "Cerca in:"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tr(c.context, c.text), QString::fromUtf8(c.italian)) << c.text;
    // The translator belongs to the application; removing it restores the
    // English texts for the other tests of this program.
    delete app.findChild<QTranslator*>();
    EXPECT_EQ(tr("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

} // namespace
