// The public face of the device parameter model: the module base, every module
// interface and model class, the per-id parameter table, the root module and
// the parameter cache. Code outside the model includes this one header.
#pragma once

#include "DeviceControl/GeneratedCode/Engine/Inc/ContainerModules.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/DeviceParamTable.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/IRootModule.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/LeafModules.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/ModuleInterfaces.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/ModuleMap.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/ParamCache.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/ParameterizedModule.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/RootModule.h"
