// Every table class, for the factory.
#pragma once

#include "attch.h"
#include "c_pfd.h"
#include "cmr_syst.h"
#include "com_el.h"
#include "history.h"
#include "notice.h"
#include "ntc_memo.h"
#include "pub_ssn.h"
#include "tr_aff_ntw.h"
#include "tr_provn.h"
