// The local time as the log's header writes it.
#pragma once

// "Wed Jan  2 02:03:55 1980\n": the local time in the 24-character form and a line break.
const char* LocalTimeText();
