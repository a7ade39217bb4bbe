#pragma once
// The charge plans' start-up: the plan list page, the delegate's plans port (the scheduler and the
// night screen), the night screen's part of the charging tab, and the scheduler's registration
// for the clean report below it.

void installPlansModule();
