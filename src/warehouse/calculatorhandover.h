// The pieces calculator as the articles bar opens it: the fields handed to
// it, shown modally over the main window, and the fields it gives back.
#pragma once

#include "warehouse/calculatorexchange.h"

class QWidget;

namespace CalculatorHandover {

// Fills the calculator from `fields`, resets its preview to the entered
// pallet and shows it modally over `owner`. True when the planner saved the
// count; `fields` then holds the calculator's texts.
bool run(QWidget* owner, CalculatorExchange::Fields& fields);

} // namespace CalculatorHandover
