// =============================================================================
// $HeadURL:  $
// 
// Last Check-in: $LastChangedDate:  $  $LastChangedBy:  $  $Change:  $
//
// DESCRIPTION:
// 
// ---
// See source control log for revision comments.
// 
// =============================================================================

#pragma once

#ifndef __APPCONTROLS_H__
#define __APPCONTROLS_H__

#include "FooPanel.h"

#endif // __APPCONTROLS_H__
