-- Drives Ardour's headless Lua session tool through one step of the Ardour session test:
--   QUELVISTO_ARDOUR_STEP=create  makes a session with the plug-in on a stereo track and on a
--                                 bus, sets its parameters, rolls, and saves;
--   QUELVISTO_ARDOUR_STEP=reopen  loads that session in a fresh process and checks the plug-ins
--                                 and their parameter values.
-- Ardour takes one session per process, so each step runs in its own. A failed check raises an
-- error, which makes the tool exit non-zero.

io.stdout:setvbuf ("no")

local step = os.getenv ("QUELVISTO_ARDOUR_STEP")
local sessionFolder = os.getenv ("QUELVISTO_SESSION_DIR")
local sessionName = "quelvisto"
local sampleRateHz = 48000
local classId = "ABCDEF019182FAEB4F72646C516C7673"
local trackName = "Stereo"
local busName = "Quelvisto Bus"
local rollSeconds = { create = 3, reopen = 1 }
local hangSeconds = 120 -- a roll that has not moved its time by then has stopped
local inputLevelDb = -18 -- the dummy backend's "Sine Wave" input
local levelToleranceDb = 0.5
local valueTolerance = 1e-6

-- The host's parameter list, in order, with normalised defaults.
local parameterNames = { "Band Resolution", "DR Window", "Spectral Tilt", "Input Monitoring", "Bypass" }
local defaults = { 0.25, 0.4, 0.0, 1.0, 0.0 }

-- Values other than the defaults for the plug-in's four parameters, different on each route:
-- on the track 1/9 octave, 400 ms, +3.0 dB/octave, monitoring off; on the bus 1/1 octave,
-- 10 s, +4.5 dB/octave, monitoring off.
local chosen = {
    [trackName] = { 0.75, 0.0, 0.5, 0.0 },
    [busName] = { 0.0, 0.8, 1.0, 0.0 },
}

local function check (condition, message)
    if not condition then
        error ("FAILED: " .. message, 2)
    end
    print ("ok: " .. message)
end

local function near (a, b, tolerance)
    return math.abs (a - b) <= tolerance
end

local function startEngine ()
    local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
    check (backend ~= nil and AudioEngine:current_backend_name () == "Dummy", "the dummy backend is selected")
    check (backend:set_device_name ("Sine Wave") == 0, "the dummy backend plays a sine into its inputs")
end

local function quelvistoOn (route)
    local found = nil
    local count = 0
    local i = 0

    while true do
        local processor = route:nth_plugin (i)
        if processor:isnil () then break end

        if processor:to_insert ():plugin (0):get_info ().unique_id == classId then
            found = processor
            count = count + 1
        end
        i = i + 1
    end

    check (count == 1, route:name () .. " holds one Quelvisto plug-in")
    return found
end

local function checkParameters (route, processor, expected)
    local plugin = processor:to_insert ():plugin (0)
    local control = 0

    for j = 0, plugin:parameter_count () - 1 do
        if plugin:parameter_is_control (j) and plugin:parameter_is_input (j) then
            control = control + 1
            local name = plugin:parameter_label (j)
            local value = ARDOUR.LuaAPI.get_processor_param (processor, control - 1, true)
            print (string.format ("  %s: parameter %d \"%s\" = %.6f", route:name (), control - 1, name, value))

            check (name == parameterNames[control], route:name () .. " lists \"" .. tostring (parameterNames[control]) .. "\" as parameter " .. (control - 1))
            check (near (value, expected[control], valueTolerance), route:name () .. " \"" .. name .. "\" is " .. expected[control])
        end
    end

    check (control == #parameterNames, route:name () .. " lists " .. #parameterNames .. " parameters")
end

local function expectedFor (route)
    local values = {}
    for k = 1, 4 do values[k] = chosen[route:name ()][k] end
    values[5] = defaults[5]
    return values
end

-- Rolls until the transport has moved on by the given time, however slowly a loaded machine
-- plays it.
local function roll (seconds, routes)
    local start = Session:transport_sample ()
    Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)

    local waitedSeconds = 0
    while Session:transport_sample () - start < seconds * sampleRateHz and waitedSeconds < hangSeconds do
        ARDOUR.LuaAPI.usleep (100000)
        waitedSeconds = waitedSeconds + 0.1
    end

    check (Session:transport_rolling (), "the transport rolls")
    check (Session:transport_sample () - start >= seconds * sampleRateHz, "the transport moved " .. seconds .. " s")

    -- The meters sit after the plug-ins: the sine still arrives, at its own level.
    for _, route in ipairs (routes) do
        for channel = 0, 1 do
            local levelDb = route:peak_meter ():meter_level (channel, ARDOUR.MeterType.MeterPeak)
            check (near (levelDb, inputLevelDb, levelToleranceDb),
                   string.format ("%s channel %d meters %.2f dB after the plug-in", route:name (), channel, levelDb))
        end
    end

    Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
    ARDOUR.LuaAPI.usleep (200000)
end

local function create ()
    startEngine ()
    check (create_session (sessionFolder, sessionName, sampleRateHz) ~= nil, "a new session exists")

    local listed = false
    for info in ARDOUR.LuaAPI.list_plugins ():iter () do
        if info.unique_id == classId and info.type == ARDOUR.PluginType.VST3 and info.name == "Quelvisto" then
            listed = true
        end
    end
    check (listed, "Ardour's scan lists Quelvisto as a VST3")

    local track = Session:new_audio_track (2, 2, nil, 1, trackName, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
    local bus = Session:new_audio_route (2, 2, nil, 1, busName, ARDOUR.PresentationInfo.Flag.AudioBus, ARDOUR.PresentationInfo.max_order):front ()
    check (track:name () == trackName and bus:name () == busName, "a stereo track and a bus exist")

    -- The track hears its input and sends it on to the bus at unity.
    track:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
    local senders = ARDOUR.RouteListPtr ()
    senders:push_back (track)
    Session:add_internal_sends (bus, ARDOUR.Placement.PostFader, senders)
    track:send_level_controllable (0):set_value (1.0, PBD.GroupControlDisposition.NoGroup)

    for _, route in ipairs ({ track, bus }) do
        local processor = ARDOUR.LuaAPI.new_plugin (Session, "Quelvisto", ARDOUR.PluginType.VST3, "")
        check (not processor:isnil (), "Ardour instantiates Quelvisto for " .. route:name ())
        check (route:add_processor_by_index (processor, 0, nil, true) == 0, "Quelvisto sits first on " .. route:name ())

        checkParameters (route, processor, defaults)

        for k, value in ipairs (chosen[route:name ()]) do
            check (ARDOUR.LuaAPI.set_processor_param (processor, k - 1, value), route:name () .. " takes " .. value .. " for parameter " .. (k - 1))
        end
    end

    roll (rollSeconds.create, { track, bus })

    for _, route in ipairs ({ track, bus }) do
        checkParameters (route, quelvistoOn (route), expectedFor (route))
    end

    check (Session:save_state ("", false, false, false, false, false) == 0, "the session is saved")
end

local function reopen ()
    startEngine ()
    check (load_session (sessionFolder, sessionName) ~= nil, "the saved session opens")

    local routes = {}
    for _, name in ipairs ({ trackName, busName }) do
        local route = Session:route_by_name (name)
        check (not route:isnil (), name .. " is back")
        routes[#routes + 1] = route

        local processor = quelvistoOn (route)
        check (processor:active (), "Quelvisto on " .. name .. " is active")
        checkParameters (route, processor, expectedFor (route))
    end

    roll (rollSeconds.reopen, routes)
end

if step == "create" then
    create ()
elseif step == "reopen" then
    reopen ()
else
    error ("QUELVISTO_ARDOUR_STEP must be create or reopen")
end
