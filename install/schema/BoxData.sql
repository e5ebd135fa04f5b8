-- The engine exchange database: the program writes the container types and
-- box types offered, the packing engine writes one row per placed box.

CREATE TABLE ContainerTable (
    ID LONG,
    ContainerName TEXT(255),
    Width LONG,
    Length LONG,
    Height LONG,
    Quantity LONG,
    Weight TEXT(3),
    MaxWeight DOUBLE,
    Direction TEXT(3),
    BoxOrder TEXT(3),
    LoadPriority SHORT,
    Price DOUBLE
);

CREATE TABLE BoxDataTable (
    ID LONG,
    Name TEXT(255),
    Width LONG,
    Length LONG,
    Height LONG,
    Direction TEXT(3),
    Quantity LONG,
    Weight DOUBLE,
    Color LONG,
    Dest SHORT
);

CREATE TABLE LoadTable (
    ID LONG NOT NULL PRIMARY KEY,
    BoxID LONG,
    BoxName TEXT(255),
    PosX LONG,
    PosY LONG,
    PosZ LONG,
    Width LONG,
    Length LONG,
    Height LONG,
    BoxColor LONG,
    ContainerID LONG,
    ContainerName TEXT(255),
    ContainerNum LONG,
    ContainerCount LONG
);
