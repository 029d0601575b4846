/*
 * Declares, in C shared with C++ through extern "C", every function table passed between the
 * plug-in and a host, and the numbers those functions take. Host tables are fetched by name and
 * version through BasicSuite's AcquireSuite, which is why each suite name is paired with a version
 * macro. The plug-in's own tables are put into a suite list with SPSuitesSuite's AddSuite, and
 * EntryTable's GetSuiteList hands that list out. The references a table function takes first come
 * from the GetRef functions of ControlSurfaceHostSuite and ControlSurfaceSuite, and from Connect.
 */
#ifndef TROVIA_HOST_ABI_H
#define TROVIA_HOST_ABI_H

/* The C tables through which the plug-in and a host (the editor, or our host simulator) meet.
 * Plain C, one place: every table function takes its reference first and returns a status
 * (0 = success; four-character codes with the first character in the most significant byte). */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A four-character code fills all 32 bits, e.g. 'abcd' is 0x61626364. */
typedef int32_t TroviaStatus;
/* A 32-bit integer, not C++ bool; the plug-in's transport and mixer state setters take plain
   int32_t values instead. */
typedef int32_t TroviaBool;

/* Created, read and disposed only by the host, through the string suite. */
typedef struct HostString {
  /* Two 64-bit words fix the size at 16 bytes, so a caller can reserve one locally and pass its
     address to MakeFromUTF8 or to any host function that fills a HostString. */
  uint64_t opaque[2];
} HostString;

/* Suite names and versions, as the basic suite and the suite lists know them ------------------ */

#define TROVIA_STRING_SUITE "ADOBESDK StringSuite"
/* The version is passed with the name; both are needed to acquire or add a suite. */
#define TROVIA_STRING_SUITE_VERSION 1
#define TROVIA_SUITES_SUITE "SP Suites Suite"
#define TROVIA_SUITES_SUITE_VERSION 2
#define TROVIA_HOST_SUITE "ADOBESDK ControlSurfaceHost Suite"
#define TROVIA_HOST_SUITE_VERSION 2
#define TROVIA_HOST_TRANSPORT_SUITE "ADOBESDK ControlSurfaceHost Transport Suite"
#define TROVIA_HOST_TRANSPORT_SUITE_VERSION 1
#define TROVIA_HOST_COMMAND_SUITE "ADOBESDK ControlSurfaceHost Command Suite"
#define TROVIA_HOST_COMMAND_SUITE_VERSION 1
#define TROVIA_HOST_MIXER_SUITE "ADOBESDK ControlSurfaceHost Mixer Suite"
#define TROVIA_HOST_MIXER_SUITE_VERSION 1
#define TROVIA_HOST_LUMETRI_SUITE "ADOBESDK ControlSurfaceHost Lumetri Suite"
#define TROVIA_HOST_LUMETRI_SUITE_VERSION 1

#define TROVIA_PLUGIN_SUITE "ADOBESDK ControlSurfacePlugin Suite"
#define TROVIA_PLUGIN_SUITE_VERSION 1
/* Published as version 1 and as version 2, with one table. */
#define TROVIA_SURFACE_SUITE "ADOBESDK ControlSurface Suite"
#define TROVIA_SURFACE_TRANSPORT_SUITE "ADOBESDK ControlSurface Transport Suite"
#define TROVIA_SURFACE_TRANSPORT_SUITE_VERSION 1
#define TROVIA_SURFACE_COMMAND_SUITE "ADOBESDK ControlSurface Command Suite"
#define TROVIA_SURFACE_COMMAND_SUITE_VERSION 1
#define TROVIA_SURFACE_MIXER_SUITE "ADOBESDK ControlSurface Mixer Suite"
/* The plug-in's mixer suite is published at version 2, while the host's mixer suite is fetched at
   version 1. */
#define TROVIA_SURFACE_MIXER_SUITE_VERSION 2
#define TROVIA_SURFACE_LUMETRI_SUITE "ADOBESDK ControlSurface Lumetri Suite"
#define TROVIA_SURFACE_LUMETRI_SUITE_VERSION 1

/* Numbers the host's functions take and give ------------------------------------------------- */

/* The state argument of the mixer's SetChannelState (fn 7) and GetChannelState (fn 8), and of
 * the plug-in's SetChannelState notification. */
typedef enum HostChannelState {
  /* Passed as the int32_t state argument, not as the enum type. */
  kHostChannelMute = 0,
  kHostChannelSolo = 1,
  kHostChannelRecord = 2
} HostChannelState;

/* The mixer's automation modes (SetAutomationMode fn 35, GetAutomationMode fn 36). */
typedef enum HostAutomationMode {
  /* Passed as the int32_t mode argument of the mixer functions. */
  kHostAutomationOff = 0,
  kHostAutomationRead = 1,
  kHostAutomationLatch = 2,
  kHostAutomationTouch = 3,
  kHostAutomationWrite = 4
} HostAutomationMode;

/* The component argument of the mixer's component functions (fns 21-32, and the plug-in's
 * SetComponentParameter notification): a channel's volume and pan, then its effect slots and
 * its sends. */
enum HostComponent {
  /* Component numbers: volume and pan are single components, while the effect slots and the sends
     each take a range of sixteen numbers (101-116, 201-216). */
  kHostComponentVolume = 0, /* parameter 0: the fader level */
  kHostComponentPan = 1,    /* parameter 0: the pan, 0 left to 1 right */
  kHostFirstEffectComponent = 101,
  kHostLastEffectComponent = 116,
  kHostFirstSendComponent = 201,
  kHostLastSendComponent = 216
};
/* Both are 0 because a parameter index counts within its component; volume and pan are each the
   only parameter of their own component. */
enum { kHostVolumeParameter = 0, kHostPanParameter = 0 };

/* The second argument of the mixer's GetMeter (fn 18): the channel's level. */
enum { kHostMeterLevel = 1 };

/* The time-display format the plug-in shows (transport fn 17, and the plug-in's SetTimeDisplay);
 * it shows no other. */
enum { kHostTimeFormatText = 2 };

/* The host transport functions 1-12, without arguments (ControlSurfaceHostTransportSuite). */
typedef enum HostTransportFunction {
  /* Function n sits at position n - 1 of ControlSurfaceHostTransportSuite, e.g. kHostTransportPlay
     (6) is the sixth member, Play. */
  kHostTransportStartRewind = 1,
  kHostTransportStopRewind = 2,
  kHostTransportStartForward = 3,
  kHostTransportStopForward = 4,
  kHostTransportStop = 5,
  kHostTransportPlay = 6,
  kHostTransportRecord = 7,
  kHostTransportPause = 8,
  kHostTransportCycle = 9,
  kHostTransportPreviousEdit = 10,
  kHostTransportNextEdit = 11,
  kHostTransportGoToStart = 12
} HostTransportFunction;

/* The plug-in's transport functions 1-7, by which the host reports its transport states
 * (ControlSurfaceTransportSuite). */
typedef enum SurfaceTransportFunction {
  /* Same scheme for ControlSurfaceTransportSuite: SetStopState is the first member and
     SetPauseState the seventh; SetTimeDisplay follows as an eighth with no number here. */
  kSurfaceStopState = 1,
  kSurfacePlayState = 2,
  kSurfaceRecordState = 3,
  kSurfaceRewindState = 4,
  kSurfaceForwardState = 5,
  kSurfaceCycleState = 6,
  kSurfacePauseState = 7
} SurfaceTransportFunction;

/* Host-provided tables ------------------------------------------------------------------------ */

typedef TroviaStatus (*HostFnRef)(void* ref);

typedef struct BasicSuite {
  /* On success, outSuite points at the table for that name and version; ReleaseSuite takes the
     same pair. */
  TroviaStatus (*AcquireSuite)(const char* name, int32_t version, const void** outSuite);
  TroviaStatus (*ReleaseSuite)(const char* name, int32_t version);
} BasicSuite;

typedef struct StringSuite {
  TroviaStatus (*Dispose)(HostString* string);
  TroviaStatus (*MakeFromUTF8)(const char* text, HostString* out);
  /* The size goes both ways through one pointer, in and out of the host. */
  TroviaStatus (*CopyToUTF8)(const HostString* string, char* buffer, uint32_t* inOutSize);
} StringSuite;

typedef struct SPSuitesSuite {
  /* Only the third argument is used, to receive the new list. */
  TroviaStatus (*NewSuiteList)(void* unused1, void* unused2, void** outList);
  TroviaStatus (*FreeSuiteList)(void* list);
  /* Adds one table under a name with two versions; outSuiteRef receives the host's handle for the
     added suite. */
  TroviaStatus (*AddSuite)(void* list, void* hostRef, const char* name, int32_t apiVersion,
                           int32_t internalVersion, const void* functionTable, void** outSuiteRef);
} SPSuitesSuite;

/* Every GetRef function of the host suite has this form: the reference it writes is the first
   argument to the matching host suite's functions. */
typedef TroviaStatus (*HostGetRefFn)(void* hostRef, void** outRef);
/* The slot order differs from the plug-in's ControlSurfaceSuite: command first, an unused slot,
   then mixer, transport and the other suite. */
typedef struct ControlSurfaceHostSuite {
  HostGetRefFn GetCommandRef;   /* 1 */
  HostFnRef Unused2;            /* 2 */
  HostGetRefFn GetMixerRef;     /* 3 */
  HostGetRefFn GetTransportRef; /* 4 */
  HostGetRefFn GetLumetriRef;   /* 5 */
} ControlSurfaceHostSuite;

/* Functions 1-12 in the order of HostTransportFunction. */
typedef struct ControlSurfaceHostTransportSuite {
  HostFnRef StartRewind, StopRewind, StartForward, StopForward;                   /* 1-4 */
  HostFnRef Stop, Play, Record, Pause, Cycle;                                     /* 5-9 */
  HostFnRef PreviousEdit, NextEdit, GoToStart;                                    /* 10-12 */
  HostFnRef Fn13, Fn14, Fn15;                                                     /* 13-15 */
  /* Takes two floats and a TroviaBool; it is the only transport function with arguments before
     slot 17. */
  TroviaStatus (*Shuttle)(void* ref, float amount, float scale, TroviaBool flag); /* 16 */
  /* maxLength bounds the text the host puts into `out`. */
  TroviaStatus (*GetTimeDisplay)(void* ref, int32_t* outFormat, uint32_t maxLength,
                                 HostString* out); /* 17 */
  /* The states the Record, Stop and Play buttons show. While Stop answers false the plug-in
   * changes no layer or fader bank. */
  TroviaStatus (*GetRecordState)(void* ref, TroviaBool* outBool); /* 18 */
  /* Together with GetRecordState and GetPlayState, these read back the button states the existing
     comment describes. */
  TroviaStatus (*GetStopState)(void* ref, TroviaBool* outBool);   /* 19 */
  TroviaStatus (*GetPlayState)(void* ref, TroviaBool* outBool);   /* 20 */
} ControlSurfaceHostTransportSuite;

typedef struct ControlSurfaceHostCommandSuite {
  HostFnRef Fn1;                                                  /* 1 */
  TroviaStatus (*GetCommandCount)(void* ref, uint32_t* outCount); /* 2 */
  /* Fills four HostStrings for the command at `index`, which ranges from 0 to below
     GetCommandCount's result. */
  TroviaStatus (*GetCommand)(void* ref, uint32_t index, HostString* s1, HostString* s2,
                             HostString* s3, HostString* s4); /* 3 */
  /* A command is named by a scope and an id, both HostStrings. */
  TroviaStatus (*ExecuteCommand)(void* ref, const HostString* scope,
                                 const HostString* commandId); /* 4 */
} ControlSurfaceHostCommandSuite;

typedef struct ControlSurfaceHostMixerSuite {
  TroviaStatus (*SetClipMixer)(void* ref, TroviaBool on);                                /* 1 */
  TroviaStatus (*GetClipMixer)(void* ref, TroviaBool* outOn);                            /* 2 */
  TroviaStatus (*GetTrackCount)(void* ref, uint32_t* outCount);                          /* 3 */
  /* Most mixer functions take channel ids; this function and GetTrackIndex convert between those
     ids and track positions. */
  TroviaStatus (*GetChannelId)(void* ref, uint32_t trackIndex, uint32_t* outChannelId);  /* 4 */
  TroviaStatus (*GetTrackIndex)(void* ref, uint32_t channelId, uint32_t* outTrackIndex); /* 5 */
  TroviaStatus (*GetMasterChannelId)(void* ref, uint32_t* outChannelId);                 /* 6 */
  /* `state` is a HostChannelState value. */
  TroviaStatus (*SetChannelState)(void* ref, uint32_t channelId, int32_t state,
                                  TroviaBool on); /* 7 */
  TroviaStatus (*GetChannelState)(void* ref, uint32_t channelId, int32_t state,
                                  TroviaBool* outOn);                       /* 8 */
  HostFnRef Fn9;                                                            /* 9 */
  TroviaStatus (*SelectChannel)(void* ref, uint32_t channelId);             /* 10 */
  TroviaStatus (*GetSelectedChannel)(void* ref, uint32_t* outChannelId);    /* 11 */
  HostFnRef Fn12, Fn13, Fn14;                                               /* 12-14 */
  TroviaStatus (*SetFader)(void* ref, uint32_t channelId, float value);     /* 15 */
  TroviaStatus (*GetFader)(void* ref, uint32_t channelId, float* outValue); /* 16 */
  HostFnRef Fn17;                                                           /* 17 */
  /* `which` is kHostMeterLevel for the channel's level. */
  TroviaStatus (*GetMeter)(void* ref, uint32_t channelId, uint32_t which, float* outValue); /* 18 */
  TroviaStatus (*Fn19)(void* ref, uint32_t channelId, uint32_t* outValue);                  /* 19 */
  TroviaStatus (*GetChannelName)(void* ref, uint32_t channelId, uint32_t maxLength,
                                 HostString* out); /* 20 */
  /* `component` is a HostComponent value; functions 21 to 32 all take it in this position. */
  TroviaStatus (*HasComponent)(void* ref, uint32_t channelId, uint32_t component,
                               TroviaBool* outHas); /* 21 */
  TroviaStatus (*GetComponentName)(void* ref, uint32_t channelId, uint32_t component,
                                   uint32_t maxLength, HostString* out); /* 22 */
  TroviaStatus (*SetComponentOn)(void* ref, uint32_t channelId, uint32_t component,
                                 TroviaBool on); /* 23 */
  TroviaStatus (*GetComponentOn)(void* ref, uint32_t channelId, uint32_t component,
                                 TroviaBool* outOn); /* 24 */
  TroviaStatus (*GetComponentValue)(void* ref, uint32_t channelId, uint32_t component,
                                    uint32_t* outValue); /* 25 */
  /* `parameter` counts within the component, e.g. kHostVolumeParameter for the volume. */
  TroviaStatus (*GetParameterShortName)(void* ref, uint32_t channelId, uint32_t component,
                                        uint32_t parameter, uint32_t maxLength,
                                        HostString* out); /* 26 */
  TroviaStatus (*GetParameterName)(void* ref, uint32_t channelId, uint32_t component,
                                   uint32_t parameter, HostString* out); /* 27 */
  TroviaStatus (*SetParameter)(void* ref, uint32_t channelId, uint32_t component,
                               uint32_t parameter, float value); /* 28 */
  TroviaStatus (*GetParameter)(void* ref, uint32_t channelId, uint32_t component,
                               uint32_t parameter, float* outValue); /* 29 */
  HostFnRef Fn30;                                                    /* 30 */
  TroviaStatus (*PrepareComponent)(void* ref, uint32_t channelId, uint32_t component,
                                   TroviaBool flag); /* 31 */
  /* Takes a change to apply, unlike SetParameter's absolute value. */
  TroviaStatus (*ChangeParameter)(void* ref, uint32_t channelId, uint32_t component,
                                  uint32_t parameter, float change);                  /* 32 */
  HostFnRef Fn33, Fn34;                                                               /* 33-34 */
  /* `mode` is a HostAutomationMode value. */
  TroviaStatus (*SetAutomationMode)(void* ref, uint32_t channelId, int32_t mode);     /* 35 */
  TroviaStatus (*GetAutomationMode)(void* ref, uint32_t channelId, int32_t* outMode); /* 36 */
} ControlSurfaceHostMixerSuite;

typedef struct ControlSurfaceHostLumetriSuite {
  TroviaStatus (*GetParameterCount)(void* ref, uint32_t* outCount); /* 1 */
  /* Reads the parameter at `index`: two HostStrings and the value range as a minimum and maximum. */
  TroviaStatus (*GetParameterInfo)(void* ref, uint32_t index, HostString* outName,
                                   HostString* outSecond, float* outMin, float* outMax); /* 2 */
  TroviaStatus (*GetValue)(void* ref, const HostString* name, float* outValue);          /* 3 */
  /* Changes a parameter, named by a HostString, by `change`, and reports the resulting value
     through outNewValue. */
  TroviaStatus (*ChangeValue)(void* ref, const HostString* name, float change,
                              float* outNewValue);                                   /* 4 */
  TroviaStatus (*ResetValue)(void* ref, const HostString* name, float* outNewValue); /* 5 */
} ControlSurfaceHostLumetriSuite;

/* Plug-in-provided tables -----------------------------------------------------------------------
 */

typedef struct EntryTable {
  /* Startup and Shutdown take no reference; the instance functions create and delete the `void*`
     instances that the plug-in suite functions take first. */
  TroviaStatus (*Startup)(void);
  TroviaStatus (*Shutdown)(void);
  TroviaStatus (*CreatePluginInstance)(void** outInstance);
  TroviaStatus (*DeletePluginInstance)(void* instance);
  TroviaStatus (*GetSuiteList)(void** outList);
} EntryTable;

/* The basic suite arrives untyped as `const void*`; the function fills `out` with the plug-in's
   EntryTable. */
typedef TroviaStatus (*EntryPointFn)(const void* basicSuite, void* unused2, void* unused3,
                                     uint32_t hostMode, EntryTable* out);

typedef struct ControlSurfacePluginSuite {
  /* Takes the host's reference and returns, through outSurfaceRef, the reference the host passes
     first to ControlSurfaceSuite. */
  TroviaStatus (*Connect)(void* instance, void* hostRef, void** outSurfaceRef);
  TroviaStatus (*Disconnect)(void* instance);
  TroviaStatus (*GetPluginID)(void* instance, HostString* out);
  TroviaStatus (*GetPluginDisplayString)(void* instance, HostString* out);
  TroviaStatus (*Fn5)(void* instance, void* unused);
  TroviaStatus (*Fn6)(void* instance, void* unused);
  TroviaStatus (*HasSettingsDialog)(void* instance, TroviaBool* outBool);
  TroviaStatus (*ShowSettingsDialog)(void* instance, void* parentWindow);
  TroviaStatus (*Suspend)(void* instance);
  TroviaStatus (*Resume)(void* instance);
} ControlSurfacePluginSuite;

/* The reference getters return the references that the plug-in's transport, mixer, command and
   other surface suites take first. Idle is the seventh member here, before GetLumetriRef. */
typedef struct ControlSurfaceSuite {
  TroviaStatus (*Fn1)(void* ref);
  TroviaStatus (*Fn2)(void* ref, uint32_t* out);
  TroviaStatus (*GetTransportRef)(void* ref, void** out);
  TroviaStatus (*GetMixerRef)(void* ref, void** out);
  TroviaStatus (*Fn5)(void* ref, void** out);
  TroviaStatus (*GetCommandRef)(void* ref, void** out);
  TroviaStatus (*Idle)(void* ref);
  TroviaStatus (*GetLumetriRef)(void* ref, void** out);
} ControlSurfaceSuite;

typedef struct ControlSurfaceTransportSuite {
  /* Each value is an int32_t state, carried into the bool parameters of the C++ bases. */
  TroviaStatus (*SetStopState)(void* ref, int32_t value);
  TroviaStatus (*SetPlayState)(void* ref, int32_t value);
  TroviaStatus (*SetRecordState)(void* ref, int32_t value);
  TroviaStatus (*SetRewindState)(void* ref, int32_t value);
  TroviaStatus (*SetForwardState)(void* ref, int32_t value);
  TroviaStatus (*SetCycleState)(void* ref, int32_t value);
  TroviaStatus (*SetPauseState)(void* ref, int32_t value);
  /* `format` is a time format such as kHostTimeFormatText. */
  TroviaStatus (*SetTimeDisplay)(void* ref, int32_t format, const HostString* time);
} ControlSurfaceTransportSuite;

typedef struct ControlSurfaceCommandSuite {
  /* Five slots that take only their reference. */
  HostFnRef Fn1, Fn2, Fn3, Fn4, Fn5;
} ControlSurfaceCommandSuite;

typedef struct ControlSurfaceMixerSuite {
  TroviaStatus (*Fn1)(void* ref, uint32_t* out);
  TroviaStatus (*MixerChanged)(void* ref);
  TroviaStatus (*SelectionChanged)(void* ref);
  /* `state` is a HostChannelState value and `value` its new on or off state. */
  TroviaStatus (*SetChannelState)(void* ref, uint32_t channelId, int32_t state, int32_t value);
  TroviaStatus (*Fn5)(void* ref);
  TroviaStatus (*SetChannelOffset)(void* ref, int32_t offset);
  TroviaStatus (*SetChannelCount)(void* ref, uint32_t count);
  TroviaStatus (*Fn8)(void* ref, uint32_t a, uint32_t b);
  TroviaStatus (*Fn9)(void* ref, uint32_t a, uint32_t b);
  /* `component` is a HostComponent value and `parameter` counts within it. */
  TroviaStatus (*SetComponentParameter)(void* ref, uint32_t channelId, uint32_t component,
                                        uint32_t parameter, float value);
  TroviaStatus (*Fn11)(void* ref, int32_t* out);
} ControlSurfaceMixerSuite;

typedef struct ControlSurfaceLumetriSuite {
  HostFnRef Fn1;
  /* Reports a parameter by name as a HostString, together with its new value. */
  TroviaStatus (*LumetriParameterChanged)(void* ref, const HostString* name, float value);
  HostFnRef Fn3;
  HostFnRef LumetriChanged;
} ControlSurfaceLumetriSuite;

#ifdef __cplusplus
}
#endif

#endif /* TROVIA_HOST_ABI_H */
