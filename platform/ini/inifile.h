#pragma once
// Placeholder; the INI class lands with the configuration-file work.
