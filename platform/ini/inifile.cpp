#include "platform/ini/inifile.h"
