// Reads report definitions from a definitions file of our own XML format:
//
//   <Reports>
//     <Report name="..." title="...">
//       <Page size="A4" orientation="portrait" left="12" top="10" right="12" bottom="10"/>
//       <Font family="DejaVu Sans" size="9"/>        default font of the fields
//       <RecordSource>SELECT ...</RecordSource>      optional
//       <Group name="..." by="COL1,COL2"/>           outermost first
//       <Section name="Group 0 Header" kind="GroupHeader" group="0" height="40"
//                pageBreak="before" repeat="false" visible="true">
//         <Text name="..." left="0" top="0" width="50" height="5" text="..." source="COL"
//               join="x" format="n2" prefix="" suffix=" kg" size="9" bold="true"
//               italic="false"
//               align="left|center|right" valign="top|middle|bottom" wrap="false"
//               color="#000000" back="#eeeeee" backSource="COL" border="0.2"
//               borderColor="#000000" padding="1"/>
//         <Picture name="..." left=".." top=".." width=".." height=".." border="0.2"/>
//         <Subreport name="..." left=".." top=".." width=".." height=".."/>
//         <Box left=".." top=".." width=".." height=".." back="#.." border="0.3"/>
//         <Line left=".." top=".." width=".." height="0" border="0.3"/>
//       </Section>
//     </Report>
//   </Reports>
//
// Lengths are millimetres, font sizes points, colours "#rrggbb". Section
// kinds: ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter,
// PageFooter, ReportFooter.
#pragma once

#include "platform/report/reportdefinition.h"

#include <QStringList>

namespace ReportLoader {

// The definition of the report `name` in `file`. Throws ReportError naming
// the file when it is missing, unreadable or malformed (with line and
// column), or when it holds no report of that name.
ReportDef load(const QString& file, const QString& name);

// The names of the reports the file holds, in file order (throws as load).
QStringList reportNames(const QString& file);

} // namespace ReportLoader
