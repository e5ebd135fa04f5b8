-- The work database: the current optimisation result, the current route
-- and the snapshot of the pallets it was made from. Same type conventions as
-- the data database.

CREATE TABLE MG07_OPTIM_CONT (
    MG07_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    MG07_COUNTER LONG,
    MG07_CONTID_MG01 LONG,
    MG07_CONTNAME TEXT(50) COLLATE BRIMLO_NOCASE,
    MG07_CONTNUM LONG,
    MG07_CONTCOUNT LONG,
    MG07_LENGTH LONG,
    MG07_WIDTH LONG,
    MG07_HIEGHT LONG,
    MG07_MAXWEIGHT DOUBLE,
    MG07_LATOCARICO LONG,
    MG07_LATOINIZIO LONG,
    MG07_COSTO DOUBLE,
    MG07_PERCUSO DOUBLE,
    MG07_KMTARIFFA DOUBLE,
    MG07_PESOUTILIZZATO DOUBLE,
    MG07_METRICUBI DOUBLE
);

-- include: placements.sql

-- include: pallets.sql
