-- Creates a 48 kHz session with one mono track, "voice", that has TARWEN as
-- its first plug-in, and saves it. Run by ardour7-lua:
--   create-session.lua <session folder> <session name>
-- Reports, one "tarwen-ardour" line each, the module Ardour loaded, the
-- channels it gave the plug-in (so that the reference can run the same way)
-- and, last, that the session was saved.

io.stdout:setvbuf ("line") -- an abort at exit must not swallow the report
local function report (...) print ("tarwen-ardour", ...) end

local folder, name = arg[1], arg[2]
assert (create_session (folder, name, 48000), "cannot create the session")

local track = Session:new_audio_track (1, 2, nil, 1, "voice", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true):front ()
-- Only the track's region may reach the plug-in, never the backend's inputs.
track:input ():disconnect_all (nil)

local found = nil
for info in ARDOUR.LuaAPI.list_plugins ():iter () do
    if info.type == ARDOUR.PluginType.VST3 and info.name == "TARWEN" then found = info end
end
assert (found, "Ardour lists no TARWEN VST3")
report ("module", found.path)

local tarwen = ARDOUR.LuaAPI.new_plugin (Session, found.unique_id, ARDOUR.PluginType.VST3, "")
assert (not tarwen:isnil (), "cannot instantiate TARWEN")
assert (track:add_processor_by_index (tarwen, 0, nil, true) == 0, "cannot insert TARWEN")

local insert = tarwen:to_insert ()
local inputs = insert:input_map (0)
local sources = {}
for pin = 0, insert:natural_input_streams ():n_audio () - 1 do
    sources[#sources + 1] = inputs:get (ARDOUR.DataType ("audio"), pin)
end
report ("plugin-channels", insert:natural_input_streams ():n_audio (), insert:natural_output_streams ():n_audio ())
report ("plugin-inputs-from-track-channels", table.concat (sources, " "))

Session:save_state ("", false, false, false, false, false)
report ("done")
close_session ()
