#include "warehouse/articlepallet.h"

#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "services/bfunction.h"

namespace ArticlePallet {

Check check(jet::Recordset& rstArticoli, jet::Connection& palletConnection) {
    const QString code = bFunction::NVL(rstArticoli.Fields("MG03_CODE"), QString()).toString();
    const QString palletCode =
        bFunction::NVL(rstArticoli.Fields("MG03_CODEPALL"), QString()).toString();
    if (code.isEmpty() || palletCode.isEmpty())
        return Check::MissingCodes;
    const QString literal =
        bFunction::FormatoDB(rstArticoli.Fields("MG03_CODEPALL"), bFunction::Testo, false)
            .toString();
    const auto found = palletConnection.Execute(
        QLatin1String("select MG02_CODE from MG02_BOXES where MG02_CODE = ") + literal);
    return found && !(found->BOF() && found->EOF_()) ? Check::Exists : Check::Ok;
}

void add(jet::Recordset& rstArticoli, jet::Recordset& rstBoxes, qint32 colour) {
    auto from = [&](const char* field) {
        return rstArticoli.Fields(QLatin1String(field)).Value();
    };
    const double value = bFunction::NVL(from("MG03_VALORE"), 0).toDouble() *
                         bFunction::NVL(from("MG03_QTAPALLET"), 0).toDouble();
    rstBoxes.AddNew();
    try {
        rstBoxes.Fields("MG02_CODE").setValue(from("MG03_CODEPALL"));
        rstBoxes.Fields("MG02_NAME").setValue(from("MG03_NAMEPALL"));
        rstBoxes.Fields("MG02_LENGTH").setValue(from("MG03_LENGTHPALL"));
        rstBoxes.Fields("MG02_WIDTH").setValue(from("MG03_WIDTHPALL"));
        rstBoxes.Fields("MG02_HEIGHT").setValue(from("MG03_HEIGHTPALL"));
        rstBoxes.Fields("MG02_QTA").setValue(1);
        rstBoxes.Fields("MG02_WEIGHT").setValue(from("MG03_WEIGHTPALL"));
        rstBoxes.Fields("MG02_ROTATION_MG00").setValue(from("MG03_ROTATIONPALL"));
        rstBoxes.Fields("MG02_COLOR").setValue(colour);
        rstBoxes.Fields("MG02_CLIENTE_AN04").setValue(from("MG03_CLIENTE_AN04"));
        rstBoxes.Fields("MG02_DESTIN_AN01").setValue(from("MG03_DESTPALL_AN01"));
        rstBoxes.Fields("MG02_PZXPALLET").setValue(from("MG03_QTAPALLET"));
        rstBoxes.Fields("MG02_VALORE").setValue(value);
        rstBoxes.Fields("MG02_DISPONIBILE").setValue(true);
        rstBoxes.Fields("MG02_ORDER").setValue(0);
        rstBoxes.Update();
    } catch (...) {
        rstBoxes.CancelUpdate();
        throw;
    }
}

} // namespace ArticlePallet
