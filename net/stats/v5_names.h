#pragma once
// The statistics kit's older names. An earlier copy of the kit went by these names (without the
// "Tqm" prefix); nothing creates or subclasses its base, so it never ran. The names stand for the
// one kit in use: a second copy would only be code to keep that nothing runs. Where the older copy
// differed (names kept whole, no max-one action, an upload without key exchange), the kit in use
// behaves as the statistics front needs; see docs/net.md.

#include "net/stats/tqm_stat_v5_actions.h"
#include "net/stats/tqm_stat_v5_base.h"
#include "net/stats/tqm_stat_v5_record.h"
#include "net/stats/tqm_stat_v5_record_uploader.h"
#include "net/stats/tqm_stat_v5_recorder.h"

using V5Base = TqmStatV5Base;
using V5Delegate = TqmStatV5Delegate;
using V5Recorder = TqmStatV5Recorder;
using V5Record = TqmStatV5Record;
using V5RecordCollection = TqmStatV5RecordCollection;
using V5RecordManager = TqmStatV5RecordManager;
using V5RecordActionManager = TqmStatV5RecordActionManager;
using V5RecordAddActionContext = TqmStatV5RecordAddActionContext;
using V5RecordUploader = TqmStatV5RecordUploader;
using V5RecordAction = TqmStatV5RecordAction;
using V5RecordAddAction = TqmStatV5RecordAddAction;
using DefaultV5RecordAddAction = TqmStatDefaultV5RecordAddAction;
using OnlyOneV5RecodAddAction = TqmStatOnlyOneV5RecordAddAction;
using AccumulationV5RecordAddAction = TqmStatAccumulationV5RecordAddAction;
using AccumulationV5RecordAddActionEx = TqmStatAccumulationV5RecordAddActionEx;
