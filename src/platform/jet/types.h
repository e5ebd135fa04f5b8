// The ADO enumerations the program speaks to the database layer with. The
// numeric values are ADO's own, because callers store and compare them (the
// DATA_TYPE of a schema rowset, the reason of a move event, filter groups).
#pragma once

namespace jet {

// Field and schema data types (ADO DataTypeEnum).
enum DataType {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBoolean = 11,
    adVariant = 12,
    adDecimal = 14,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adBigInt = 20,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adLongVarBinary = 205,
};

// Field attributes (ADO FieldAttributeEnum), the bits callers may test.
enum FieldAttribute {
    adFldUnspecified = -1,
    adFldMayDefer = 0x2,
    adFldUpdatable = 0x4,
    adFldFixed = 0x10,
    adFldIsNullable = 0x20,
    adFldMayBeNull = 0x40,
    adFldLong = 0x80,
    adFldKeyColumn = 0x8000,
};

// Open or closed (ADO ObjectStateEnum).
enum ObjectState { adStateClosed = 0, adStateOpen = 1 };

// Why a recordset moved or changed (ADO EventReasonEnum).
enum EventReason {
    adRsnAddNew = 1,
    adRsnDelete = 2,
    adRsnUpdate = 3,
    adRsnUndoUpdate = 4,
    adRsnUndoAddNew = 5,
    adRsnUndoDelete = 6,
    adRsnRequery = 7,
    adRsnResynch = 8,
    adRsnClose = 9,
    adRsnMove = 10,
    adRsnFirstChange = 11,
    adRsnMoveFirst = 12,
    adRsnMoveNext = 13,
    adRsnMovePrevious = 14,
    adRsnMoveLast = 15,
};

// Schema rowsets that OpenSchema answers (ADO SchemaEnum).
enum SchemaEnum { adSchemaColumns = 4, adSchemaTables = 20 };

// Which rows an UpdateBatch or Resync touches (ADO AffectEnum).
enum AffectEnum { adAffectCurrent = 1, adAffectGroup = 2, adAffectAll = 3 };

// What Resync overwrites (ADO ResyncEnum).
enum ResyncEnum { adResyncUnderlyingValues = 1, adResyncAllValues = 2 };

// The edit state of the current row (ADO EditModeEnum).
enum EditMode { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2 };

// The one filter group the program assigns: no filter (ADO FilterGroupEnum).
enum FilterGroup { adFilterNone = 0 };

// AbsolutePosition outside the rows (ADO PositionEnum).
enum Position { adPosUnknown = -1, adPosBOF = -2, adPosEOF = -3 };

} // namespace jet
