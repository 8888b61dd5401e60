// Whether this process runs under Wine, for the few places that work around its graphics driver.
#pragma once

// True in a process run by Wine (its ntdll names its version).
bool RunningUnderWine();
