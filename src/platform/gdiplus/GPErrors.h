// Failures of the GDI+ layer.
#pragma once
#include "platform/base/Exception.h"

MV_DECLARE_EXCEPTION(EGPError, Exception)
MV_DECLARE_EXCEPTION(EGPInvalidPath, EGPError)
MV_DECLARE_EXCEPTION(EGPImageError, EGPError)
