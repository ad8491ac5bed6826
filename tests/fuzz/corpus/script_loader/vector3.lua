-- Vector3: the 3D vector of the event scripts, a table with the number fields x, y and z.
-- The script functions that return a position make one with Vector3:new().

Vector3 = {}
Vector3.__index = Vector3

function Vector3:new(x, y, z)
  local v = { x = x or 0, y = y or 0, z = z or 0 }
  setmetatable(v, Vector3)
  return v
end

function Vector3:add(o) return Vector3:new(self.x + o.x, self.y + o.y, self.z + o.z) end
function Vector3:sub(o) return Vector3:new(self.x - o.x, self.y - o.y, self.z - o.z) end
function Vector3:scale(s) return Vector3:new(self.x * s, self.y * s, self.z * s) end
function Vector3:dot(o) return self.x * o.x + self.y * o.y + self.z * o.z end
function Vector3:length() return sqrt(self:dot(self)) end

Vector3.__add = Vector3.add
Vector3.__sub = Vector3.sub

return function()
  return 0
end
