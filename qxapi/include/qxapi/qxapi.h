// The whole programming interface of the host as the library sees it.
#pragma once

#include "qxapi/application.h"
#include "qxapi/attribute.h"
#include "qxapi/base.h"
#include "qxapi/dialogs.h"
#include "qxapi/document.h"
#include "qxapi/enums.h"
#include "qxapi/events.h"
#include "qxapi/frame.h"
#include "qxapi/library_entry.h"
#include "qxapi/model.h"
#include "qxapi/panel.h"
#include "qxapi/part.h"
#include "qxapi/process.h"
#include "qxapi/selection.h"
#include "qxapi/storage.h"
#include "qxapi/values.h"
