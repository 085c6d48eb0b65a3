// Round parts a few pixels across are drawn as a flat card facing the eye, cut to the outline of
// the ball and lit per pixel from the ball's normal there: two triangles instead of dozens, which
// is what the software rasteriser pays for, and rounder than the small meshes were.
layout(location = 0) in vec2 aCorner;
uniform vec3 uUp;
out vec2 vDisc;
out vec3 vAcross;
out vec3 vUpward;
out vec3 vToEye;
out vec3 vWorld;
out vec4 vColor;
out float vUnlit;
out float vFog;
void main() {
    vec3 centre = iModel[3].xyz;
    vec3 toEye = uEye - centre;
    float eyeDistance = max(length(toEye), 1e-4);
    vec3 v = toEye / eyeDistance;
    vec3 r = normalize(cross(uUp, v));
    vec3 u = cross(v, r);
    // The ball's outline seen along v: the ellipse its three radii make on the card's plane.
    mat3 radii = mat3(iModel) * 0.5;
    vec3 pr = vec3(dot(radii[0], r), dot(radii[1], r), dot(radii[2], r));
    vec3 pu = vec3(dot(radii[0], u), dot(radii[1], u), dot(radii[2], u));
    float a = dot(pr, pr), b = dot(pr, pu), d = dot(pu, pu);
    float h = 0.5 * (a - d);
    float s = sqrt(h * h + b * b);
    float turn = s > 1e-12 ? 0.5 * atan(2.0 * b, a - d) : 0.0;
    vec2 e = vec2(cos(turn), sin(turn));
    vec3 across = r * e.x + u * e.y;
    vec3 upward = u * e.x - r * e.y;
    float big = sqrt(max(0.5 * (a + d) + s, 0.0)), small = sqrt(max(0.5 * (a + d) - s, 0.0));
    // The card stands halfway out of the ball towards the eye, so a cap on a limb shows its
    // outer half and a ball on a larger one stays in front of it.
    vec3 pv = vec3(dot(radii[0], v), dot(radii[1], v), dot(radii[2], v));
    vec3 w = centre + across * (aCorner.x * big) + upward * (aCorner.y * small) + v * (0.5 * length(pv));
    vDisc = aCorner;
    vAcross = across;
    vUpward = upward;
    vToEye = v;
    vWorld = w;
    vColor = iColor;
    vUnlit = iUnlit;
    vFog = Fog(eyeDistance);
    gl_Position = uViewProj * vec4(w, 1.0);
}
